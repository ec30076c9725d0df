// The key codes every part of the program speaks: scan code set 1 make
// codes, with bit 7 set for the keys the keyboard sends after the prefix E0h
// (Right Ctrl 9Dh, Up C8h, PadEnter 9Ch); Pause (E1h 1Dh 45h) is C5h. The
// names follow keyName's. And the modifier keys as bits, as the key tables
// and the modifier reader use them (either key of a pair counts for both).
#pragma once

#include <cstdint>

constexpr uint8_t kKeyEsc = 0x01;
constexpr uint8_t kKey1 = 0x02;
constexpr uint8_t kKey2 = 0x03;
constexpr uint8_t kKey3 = 0x04;
constexpr uint8_t kKey4 = 0x05;
constexpr uint8_t kKey5 = 0x06;
constexpr uint8_t kKey6 = 0x07;
constexpr uint8_t kKey7 = 0x08;
constexpr uint8_t kKey8 = 0x09;
constexpr uint8_t kKey9 = 0x0A;
constexpr uint8_t kKey0 = 0x0B;
constexpr uint8_t kKeyMinus = 0x0C;
constexpr uint8_t kKeyEquals = 0x0D;
constexpr uint8_t kKeyBackspace = 0x0E;
constexpr uint8_t kKeyTab = 0x0F;
constexpr uint8_t kKeyQ = 0x10;
constexpr uint8_t kKeyW = 0x11;
constexpr uint8_t kKeyE = 0x12;
constexpr uint8_t kKeyR = 0x13;
constexpr uint8_t kKeyT = 0x14;
constexpr uint8_t kKeyY = 0x15;
constexpr uint8_t kKeyU = 0x16;
constexpr uint8_t kKeyI = 0x17;
constexpr uint8_t kKeyO = 0x18;
constexpr uint8_t kKeyP = 0x19;
constexpr uint8_t kKeyLeftBracket = 0x1A;
constexpr uint8_t kKeyRightBracket = 0x1B;
constexpr uint8_t kKeyEnter = 0x1C;
constexpr uint8_t kKeyLCtrl = 0x1D;
constexpr uint8_t kKeyA = 0x1E;
constexpr uint8_t kKeyS = 0x1F;
constexpr uint8_t kKeyD = 0x20;
constexpr uint8_t kKeyF = 0x21;
constexpr uint8_t kKeyG = 0x22;
constexpr uint8_t kKeyH = 0x23;
constexpr uint8_t kKeyJ = 0x24;
constexpr uint8_t kKeyK = 0x25;
constexpr uint8_t kKeyL = 0x26;
constexpr uint8_t kKeySemicolon = 0x27;
constexpr uint8_t kKeyApostrophe = 0x28;
constexpr uint8_t kKeyBackquote = 0x29;
constexpr uint8_t kKeyLShift = 0x2A;
constexpr uint8_t kKeyBackslash = 0x2B;
constexpr uint8_t kKeyZ = 0x2C;
constexpr uint8_t kKeyX = 0x2D;
constexpr uint8_t kKeyC = 0x2E;
constexpr uint8_t kKeyV = 0x2F;
constexpr uint8_t kKeyB = 0x30;
constexpr uint8_t kKeyN = 0x31;
constexpr uint8_t kKeyM = 0x32;
constexpr uint8_t kKeyComma = 0x33;
constexpr uint8_t kKeyPeriod = 0x34;
constexpr uint8_t kKeySlash = 0x35;
constexpr uint8_t kKeyRShift = 0x36;
constexpr uint8_t kKeyPadStar = 0x37;
constexpr uint8_t kKeyLAlt = 0x38;
constexpr uint8_t kKeySpace = 0x39;
constexpr uint8_t kKeyCapsLock = 0x3A;
constexpr uint8_t kKeyF1 = 0x3B;
constexpr uint8_t kKeyF2 = 0x3C;
constexpr uint8_t kKeyF3 = 0x3D;
constexpr uint8_t kKeyF4 = 0x3E;
constexpr uint8_t kKeyF5 = 0x3F;
constexpr uint8_t kKeyF6 = 0x40;
constexpr uint8_t kKeyF7 = 0x41;
constexpr uint8_t kKeyF8 = 0x42;
constexpr uint8_t kKeyF9 = 0x43;
constexpr uint8_t kKeyF10 = 0x44;
constexpr uint8_t kKeyNumLock = 0x45;
constexpr uint8_t kKeyScrollLock = 0x46;
constexpr uint8_t kKeyPad7 = 0x47;
constexpr uint8_t kKeyPad8 = 0x48;
constexpr uint8_t kKeyPad9 = 0x49;
constexpr uint8_t kKeyPadMinus = 0x4A;
constexpr uint8_t kKeyPad4 = 0x4B;
constexpr uint8_t kKeyPad5 = 0x4C;
constexpr uint8_t kKeyPad6 = 0x4D;
constexpr uint8_t kKeyPadPlus = 0x4E;
constexpr uint8_t kKeyPad1 = 0x4F;
constexpr uint8_t kKeyPad2 = 0x50;
constexpr uint8_t kKeyPad3 = 0x51;
constexpr uint8_t kKeyPad0 = 0x52;
constexpr uint8_t kKeyPadPeriod = 0x53;
constexpr uint8_t kKeySysReq = 0x54;
constexpr uint8_t kKeyF11 = 0x57;
constexpr uint8_t kKeyF12 = 0x58;
constexpr uint8_t kKeyPadEnter = 0x9C;
constexpr uint8_t kKeyRCtrl = 0x9D;
constexpr uint8_t kKeyPadSlash = 0xB5;
constexpr uint8_t kKeyPrintScreen = 0xB7;
constexpr uint8_t kKeyRAlt = 0xB8;
constexpr uint8_t kKeyPause = 0xC5;
constexpr uint8_t kKeyBreak = 0xC6;
constexpr uint8_t kKeyHome = 0xC7;
constexpr uint8_t kKeyUp = 0xC8;
constexpr uint8_t kKeyPgUp = 0xC9;
constexpr uint8_t kKeyLeft = 0xCB;
constexpr uint8_t kKeyRight = 0xCD;
constexpr uint8_t kKeyEnd = 0xCF;
constexpr uint8_t kKeyDown = 0xD0;
constexpr uint8_t kKeyPgDn = 0xD1;
constexpr uint8_t kKeyIns = 0xD2;
constexpr uint8_t kKeyDel = 0xD3;

// The modifiers as bits of one byte.
constexpr uint8_t kModShift = 1;
constexpr uint8_t kModCtrl = 2;
constexpr uint8_t kModAlt = 4;
constexpr uint8_t kModAll = kModShift | kModCtrl | kModAlt;
