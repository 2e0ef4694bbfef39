// Windows virtual-key codes, as the key events of forms report them. Letters and digits are their
// upper-case ASCII codes ('A' to 'Z', '0' to '9').
#pragma once

#include "wintypes.h"

constexpr WORD VK_BACK = 0x08;
constexpr WORD VK_TAB = 0x09;
constexpr WORD VK_CLEAR = 0x0C;
constexpr WORD VK_RETURN = 0x0D;
constexpr WORD VK_SHIFT = 0x10;
constexpr WORD VK_CONTROL = 0x11;
constexpr WORD VK_MENU = 0x12;
constexpr WORD VK_PAUSE = 0x13;
constexpr WORD VK_CAPITAL = 0x14;
constexpr WORD VK_ESCAPE = 0x1B;
constexpr WORD VK_SPACE = 0x20;
constexpr WORD VK_PRIOR = 0x21;
constexpr WORD VK_NEXT = 0x22;
constexpr WORD VK_END = 0x23;
constexpr WORD VK_HOME = 0x24;
constexpr WORD VK_LEFT = 0x25;
constexpr WORD VK_UP = 0x26;
constexpr WORD VK_RIGHT = 0x27;
constexpr WORD VK_DOWN = 0x28;
constexpr WORD VK_SNAPSHOT = 0x2C;
constexpr WORD VK_INSERT = 0x2D;
constexpr WORD VK_DELETE = 0x2E;
constexpr WORD VK_HELP = 0x2F;
constexpr WORD VK_LWIN = 0x5B;
constexpr WORD VK_RWIN = 0x5C;
constexpr WORD VK_APPS = 0x5D;
constexpr WORD VK_NUMPAD0 = 0x60;
constexpr WORD VK_NUMPAD9 = 0x69;
constexpr WORD VK_MULTIPLY = 0x6A;
constexpr WORD VK_ADD = 0x6B;
constexpr WORD VK_SEPARATOR = 0x6C;
constexpr WORD VK_SUBTRACT = 0x6D;
constexpr WORD VK_DECIMAL = 0x6E;
constexpr WORD VK_DIVIDE = 0x6F;
constexpr WORD VK_F1 = 0x70;
constexpr WORD VK_F24 = 0x87;
constexpr WORD VK_NUMLOCK = 0x90;
constexpr WORD VK_SCROLL = 0x91;
constexpr WORD VK_OEM_1 = 0xBA;      // ';:'
constexpr WORD VK_OEM_PLUS = 0xBB;   // '=+'
constexpr WORD VK_OEM_COMMA = 0xBC;  // ',<'
constexpr WORD VK_OEM_MINUS = 0xBD;  // '-_'
constexpr WORD VK_OEM_PERIOD = 0xBE; // '.>'
constexpr WORD VK_OEM_2 = 0xBF;      // '/?'
constexpr WORD VK_OEM_3 = 0xC0;      // '`~'
constexpr WORD VK_OEM_4 = 0xDB;      // '[{'
constexpr WORD VK_OEM_5 = 0xDC;      // '\|'
constexpr WORD VK_OEM_6 = 0xDD;      // ']}'
constexpr WORD VK_OEM_7 = 0xDE;      // quote
constexpr WORD VK_OEM_102 = 0xE2;    // the extra key of 102-key keyboards
// Keys that have no code of their own.
constexpr WORD VK_NONAME = 0xFC;
