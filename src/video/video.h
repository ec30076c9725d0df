// The video driver table and its kernel. A driver is a plain table (VGT) that
// describes one video mode and holds the operations that draw in it; the
// kernel finds a driver by its mode, installs it by copying its table into
// Video, and offers the BIOS mode and DAC services. Drivers draw into the
// pages of gPageTable, finding rows through gYLookup; they never ask where a
// page lies, so page 0 may be pointed at any frame in memory.
#pragma once

#include <cstdint>

struct ZBITMAP;

// Memory models.
enum { MONO = 0, PLANAR = 1, PACKEDPIXEL = 2, CHAIN256 = 3, NONCHAIN256 = 4 };
// Raster operations of the ROP lines.
enum { ROP_COPY = 0, ROP_AND = 1, ROP_OR = 2, ROP_XOR = 3 };

struct RGB {
    uint8_t r, g, b;
};
static_assert(sizeof(RGB) == 3);

struct PAGE_STRUCT {
    uint32_t flags;  // 1 a full screen page, 0 the partial page using the rest of memory
    uint8_t* begin;  // the page's first byte
    uint32_t size;   // bytes the page occupies (in one plane for the planar modes)
    uint32_t width, height;
    uint32_t bytesPerRow;
};

extern int gColor;

// The operations, in slot order. Coordinates are trusted: the drawing library
// clips and orders them before it calls.
struct VGT {
    int (*Valid)();
    const char* name;
    int xRes;
    int yRes;
    int cRes;
    int model;
    void (*Init)();
    void (*SetMode)();
    void (*SetPage)(int page, int x, int y, bool wait);
    int (*GetPage)();
    void (*Clear)(int page);
    void (*SetPixel)(int page, int x, int y);
    int (*GetPixel)(int page, int x, int y);
    void (*HLine)(int page, int y, int x0, int x1);
    void (*VLine)(int page, int x, int y0, int y1);
    void (*Line)(int page, int x0, int y0, int x1, int y1);
    void (*FillBox)(int page, int x0, int y0, int x1, int y1);
    void (*HLineROP)(int page, int y, int x0, int x1);
    void (*VLineROP)(int page, int x, int y0, int y1);
    void (*BlitRLE2V)(const ZBITMAP* bitmap, int page, int x, int y);
    void (*BlitV2M)(int page, int x0, int y0, int x1, int y1, ZBITMAP* bitmap, int bx, int by);
    void (*BlitM2V)(const uint8_t* source, int stride, int width, int height, int page, int x, int y);
    void (*BlitMT2V)(const uint8_t* source, int tcolor, int stride, int width, int height, int page, int x, int y);
    void (*BlitMono)(const uint8_t* source, int mask, int stride, int width, int height, int page, int x, int y);

    void SetColor(int color) { gColor = color; }
};

constexpr int kMaxPages = 4;
constexpr int kYLookupRows = 1200;

extern VGT Video;  // the installed driver; empty until InstallDriver
extern int gROP;
extern int gPages;
extern PAGE_STRUCT gPageTable[kMaxPages];
extern int gYLookup[kYLookupRows];
extern int nTextMode;  // the BIOS mode found at installation
extern const char* const ModelName[5];

// The built-in drivers in list order, ended by a null entry: MCGA, Mode-W,
// Mode-X, Mode-Y, Mode-Z.
extern VGT* const gDriverList[];

void InstallDriver(VGT* const* entry);
// Installs the first driver of xRes x, yRes y, the bits needed for colors and
// model; returns 1, or 0 with nothing installed.
int gFindMode(int x, int y, int colors, int model);
void gEnumDrivers();
int gGetMode();
// Sets the BIOS mode unless it is 0; returns the mode found before.
int gSetMode(int mode);
void gRestoreMode();
void gSetDACRange(int start, int count, const RGB* colours);
void gSetDAC(int index, int r, int g, int b);

// Test seam: uninstalls the driver and resets the kernel's state.
void videoReset();
