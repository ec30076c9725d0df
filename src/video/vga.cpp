// The emulated VGA adapter: memory, register files and ports.
#include "video/vga.h"

#include <cstddef>
#include <cstring>

#include "platform/platform.h"
#include "services/debug.h"

namespace {

// Emulates the card as one block of state that port writes change and port reads report. The mode
// set loads a register state and opens or closes the platform's display; the drivers then draw
// into the window directly or through vgaPlanarStore, which obeys the map mask. vgaShowStart
// programs the start address and row offset by way of the ports, and vgaScanout reads those
// registers back to build the picture. Functions that use the state get it through state(), which
// sets it up on first use.
constexpr int kPlaneSize = 0x10000;

struct VgaState {
    uint8_t window[kVgaWindowSize];  // the chain-4 frame seen through A0000h
    uint8_t planes[4][kPlaneSize];   // video memory with chain-4 off
    uint8_t seq[8];
    uint8_t crtc[0x19];
    uint8_t attr[0x15];
    uint8_t misc;
    uint8_t seqIndex, crtcIndex, attrIndex;
    bool attrExpectsData;  // the attribute controller's flip-flop
    uint8_t dac[256 * 3];
    uint8_t dacIndex, dacComponent;
    uint32_t statusReads;  // paces the emulated retrace
    int biosMode;
    int lastGraphicsMode;

    void reset()
    {
        // Clears the object bytewise, so its members must stay plain data, and defaults other than
        // 0 have to be set after this line.
        std::memset(this, 0, sizeof(*this));
        biosMode = 3;
        lastGraphicsMode = 0x13;
    }
};

VgaState vga;
bool vgaReady = false;

VgaState& state()
{
    // Needed because static storage starts as zero, whereas the power-on state has BIOS mode 3.
    if (!vgaReady) {
        vga.reset();
        vgaReady = true;
    }
    return vga;
}

// CRTC registers 0 to 7 ignore writes while bit 7 of register 11h is set.
void crtcWrite(VgaState& v, uint8_t index, uint8_t value)
{
    // Writes to registers beyond the array are dropped.
    if (index >= sizeof(v.crtc))
        return;
    if (index <= 7 && (v.crtc[0x11] & 0x80))
        return;
    v.crtc[index] = value;
}

// The register state the BIOS leaves for mode 13h.
void loadMode13(VgaState& v)
{
    static const uint8_t crtc13[0x19] = {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0x41, 0x00, 0x00, 0x00,
                                         0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x40, 0x96, 0xB9, 0xA3, 0xFF};
    // Copied directly, not through crtcWrite, because a lock left in register 11h would block
    // registers 0 to 7. The table itself sets that lock again with 8Eh.
    std::memcpy(v.crtc, crtc13, sizeof(v.crtc));
    static const uint8_t seq13[5] = {0x03, 0x01, 0x0F, 0x00, 0x0E};
    std::memset(v.seq, 0, sizeof(v.seq));
    std::memcpy(v.seq, seq13, sizeof(seq13));
    v.misc = 0x63;
    std::memset(v.attr, 0, sizeof(v.attr));
    v.attr[0x10] = 0x41;
    v.attr[0x12] = 0x0F;
    v.attrExpectsData = false;
    // A mode set clears both forms of video memory; the DAC and the selected port indexes stay as
    // they were.
    std::memset(v.window, 0, sizeof(v.window));
    std::memset(v.planes, 0, sizeof(v.planes));
}

}  // namespace

uint8_t* vgaWindow()
{
    return state().window;
}

uint8_t* vgaWindowAddress(uint32_t linear)
{
    dassert(linear >= kVgaWindowBase && linear < kVgaWindowBase + kVgaWindowSize);
    return state().window + (linear - kVgaWindowBase);
}

void vgaPlanarStore(uint8_t* address, uint8_t value)
{
    VgaState& v = state();
    ptrdiff_t offset = address - v.window;
    dassert(offset >= 0 && offset < kVgaWindowSize);
    // Sequencer register 2 is the map mask: 05h stores the byte in planes 0 and 2 and leaves the
    // other two unchanged.
    uint8_t mask = v.seq[2];
    for (int plane = 0; plane < 4; plane++)
        if (mask & (1 << plane))
            v.planes[plane][offset] = value;
}

const uint8_t* vgaPlane(int plane)
{
    return state().planes[plane & 3];
}

void vgaOutByte(uint16_t port, uint8_t value)
{
    VgaState& v = state();
    switch (port) {
    case kPortAttr:
        // One port takes index and data in turn. The flip-flop says which comes next, and it
        // toggles even when the index is out of range and the data is dropped.
        if (v.attrExpectsData) {
            if ((v.attrIndex & 0x1F) < sizeof(v.attr))
                v.attr[v.attrIndex & 0x1F] = value;
        } else {
            v.attrIndex = value;
        }
        v.attrExpectsData = !v.attrExpectsData;
        break;
    case kPortMisc: v.misc = value; break;
    case kPortSeqIndex: v.seqIndex = value; break;
    case kPortSeqData:
        if (v.seqIndex < sizeof(v.seq))
            v.seq[v.seqIndex] = value;
        break;
    case kPortDacWrite:
        v.dacIndex = value;
        v.dacComponent = 0;
        break;
    case kPortDacData:
        // The card keeps 6 bits per component. Writing the index restarts at the first component,
        // so after three data writes the next entry follows by itself.
        v.dac[v.dacIndex * 3 + v.dacComponent] = value & 0x3F;
        if (++v.dacComponent == 3) {
            v.dacComponent = 0;
            v.dacIndex++;  // wraps at 256 as on the card
        }
        break;
    case kPortCrtcIndex: v.crtcIndex = value; break;
    case kPortCrtcData: crtcWrite(v, v.crtcIndex, value); break;
    default: break;
    }
}

void vgaOutWord(uint16_t port, uint16_t value)
{
    // The low byte goes first so that an index and its data fit in one call: 0F02h to 3C4h selects
    // register 2, then 3C5h receives 0Fh.
    vgaOutByte(port, value & 0xFF);
    vgaOutByte(port + 1, value >> 8);
}

uint8_t vgaInByte(uint16_t port)
{
    VgaState& v = state();
    switch (port) {
    case kPortStatus: {
        // Reading the status resets the attribute flip-flop. The beam runs
        // through display, blanking and retrace in four reads, so every wait
        // on bit 0 or bit 3 ends.
        v.attrExpectsData = false;
        // Successive reads return 0, 0, 1 and 9, then start over.
        uint32_t phase = v.statusReads++ & 3;
        uint8_t status = 0;
        if (phase >= 2)
            status |= 0x01;
        if (phase == 3)
            status |= 0x08;
        return status;
    }
    case kPortSeqData: return v.seqIndex < sizeof(v.seq) ? v.seq[v.seqIndex] : 0xFF;
    case kPortCrtcData: return v.crtcIndex < sizeof(v.crtc) ? v.crtc[v.crtcIndex] : 0xFF;
    case kPortSeqIndex: return v.seqIndex;
    case kPortCrtcIndex: return v.crtcIndex;
    default: return 0xFF;
    }
}

uint8_t vgaSeq(int index)
{
    return state().seq[index & 7];
}
uint8_t vgaCrtc(int index)
{
    return index >= 0 && index < 0x19 ? state().crtc[index] : 0;
}
uint8_t vgaAttr(int index)
{
    return index >= 0 && index < 0x15 ? state().attr[index] : 0;
}
uint8_t vgaMisc()
{
    return state().misc;
}
const uint8_t* vgaDac()
{
    return state().dac;
}

int vgaBiosGetMode()
{
    VgaState& v = state();
    // A closed display counts as text mode, whatever mode was set last.
    if (!platDisplayIsOpen())
        return 3;
    // An open display with mode 3 on record was opened without this service, so the graphics mode
    // is reported.
    return v.biosMode == 3 ? v.lastGraphicsMode : v.biosMode;
}

void vgaBiosSetMode(int mode)
{
    VgaState& v = state();
    // Any other mode number changes nothing.
    if (mode == 0x13) {
        loadMode13(v);
        v.biosMode = 0x13;
        v.lastGraphicsMode = 0x13;
        platDisplayOpen(320, 200);
    } else if (mode == 3) {
        v.biosMode = 3;
        platDisplayClose();
    }
}

void vgaShowStart(uint32_t start, uint8_t rowOffset, int x, bool wait)
{
    start &= 0xFFFF;
    // Goes on once bit 0 is clear, that is, while the beam is in the display period, so that both
    // halves of the start address are written before the next retrace.
    while (vgaInByte(kPortStatus) & 0x01) {}
    // Registers 0Dh and 0Ch take the low and high byte. A start of 7D00h sends 000Dh and then
    // 7D0Ch.
    vgaOutWord(kPortCrtcIndex, static_cast<uint16_t>(0x0D | ((start & 0xFF) << 8)));
    vgaOutWord(kPortCrtcIndex, static_cast<uint16_t>(0x0C | (start & 0xFF00)));
    if (wait)
        while (!(vgaInByte(kPortStatus) & 0x08)) {}
    vgaOutWord(kPortCrtcIndex, static_cast<uint16_t>(0x13 | (rowOffset << 8)));
    // Read only for its side effect: it resets the flip-flop, so that the next write to the
    // attribute port is taken as an index.
    vgaInByte(kPortStatus);
    // The register is 13h, pixel panning; bit 5 is set as well, which on the card keeps the
    // picture on while the index is written.
    vgaOutByte(kPortAttr, 0x33);
    vgaOutByte(kPortAttr, static_cast<uint8_t>((x % 4) * 2));
}

void vgaScanout(int width, int height, uint8_t* out)
{
    VgaState& v = state();
    uint32_t start = (v.crtc[0x0C] << 8) | v.crtc[0x0D];
    bool chain4 = (v.seq[4] & 0x08) != 0;
    // The inverse of the drivers' divisions: an offset of 40 means 320 bytes a row in chain-4 and
    // 80 without it.
    uint32_t rowBytes = v.crtc[0x13] * (chain4 ? 8 : 2);
    int panning = chain4 ? (v.attr[0x13] & 7) / 2 : 0;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            uint32_t px = x + panning;
            uint8_t value;
            if (chain4)
                value = v.window[(start + y * rowBytes + px) & 0xFFFF];
            else
                value = v.planes[px & 3][(start + y * rowBytes + px / 4) & 0xFFFF];
            out[y * width + x] = value;
        }
    }
}

void vgaReset()
{
    vga.reset();
    // Keeps state() from resetting a second time.
    vgaReady = true;
}
