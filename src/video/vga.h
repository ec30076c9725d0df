// The VGA adapter as the drivers see it: 256 KiB of video memory as four
// planes, the CPU window at A0000h, the register files of the sequencer, the
// CRTC, the graphics and attribute controllers, the input status register and
// the DAC, reached through port writes and reads as on the real card, plus the
// BIOS video service's mode set. The DAC and the mode set are passed on to the
// platform's display; vgaScanout makes the picture the card would show.
#pragma once

#include <cstdint>

constexpr uint32_t kVgaWindowBase = 0xA0000;  // linear address of the CPU window
constexpr int kVgaWindowSize = 0x10000;

// Ports the drivers use.
enum : uint16_t {
    kPortAttr = 0x3C0,
    kPortMisc = 0x3C2,
    kPortSeqIndex = 0x3C4,
    kPortSeqData = 0x3C5,
    kPortDacWrite = 0x3C8,
    kPortDacData = 0x3C9,
    kPortCrtcIndex = 0x3D4,
    kPortCrtcData = 0x3D5,
    kPortStatus = 0x3DA,
};

// The CPU's window into video memory. With chain-4 on (mode 13h) it is the
// linear frame the card shows; with chain-4 off it is only an address range,
// and stores into it go through vgaPlanarStore.
uint8_t* vgaWindow();
// The address within the window of a linear address A0000h..AFFFFh.
uint8_t* vgaWindowAddress(uint32_t linear);
// A CPU store into the window with chain-4 off: the byte reaches every plane
// that the sequencer's map mask selects. The address must lie in the window.
void vgaPlanarStore(uint8_t* address, uint8_t value);
const uint8_t* vgaPlane(int plane);

void vgaOutByte(uint16_t port, uint8_t value);
// A 16-bit write: the low byte to port, the high byte to port + 1.
void vgaOutWord(uint16_t port, uint16_t value);
uint8_t vgaInByte(uint16_t port);

// The register sequence both drivers show a page with: wait out the display
// period, load the CRTC start address, optionally wait for the retrace, then
// load the offset register (row length in the CRTC's units) and the pixel
// panning for column x.
void vgaShowStart(uint32_t start, uint8_t rowOffset, int x, bool wait);

uint8_t vgaSeq(int index);
uint8_t vgaCrtc(int index);
uint8_t vgaAttr(int index);
uint8_t vgaMisc();
const uint8_t* vgaDac();  // 256 entries of three 6-bit components

// BIOS video service: the current mode, and setting one. Mode 13h opens the
// platform's display at 320 x 200 and loads its register state; mode 3 (text)
// closes the display; the BIOS ignores modes it does not know. A display that
// another part of the program opened reports the last graphics mode (13h).
int vgaBiosGetMode();
void vgaBiosSetMode(int mode);

// The picture the card shows, width x height pixels, from the CRTC start
// address and offset registers, in chain-4 or planar layout.
void vgaScanout(int width, int height, uint8_t* out);

// Test seam: power-on state (text mode, memory and registers cleared).
void vgaReset();
