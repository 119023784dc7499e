/*
 * Translates between screen bytes and Unicode characters in the PC's code pages, and folds bytes
 * to upper case within a page. Only the codes from 128 up differ between pages, so the tables hold
 * just those, indexed by code minus 128, and 437 is left to its own module. The glyph, byte and
 * case lookups that take a page number search the page list and treat an unknown number as 437.
 * Their Screen counterparts work on the page last set with SetScreenCodePage, 437 until then; that
 * choice is the only state that changes here.
 */
#include "console/screen/code_pages.h"

#include <algorithm>

#include "console/screen/code_page_437.h"

namespace console {

namespace {

// The upper halves, 128..255, of the pages beside 437; 255 is the no-break space in
// each. The codes a page leaves empty (three in 857) hold 437's character.
constexpr char32_t upperHalf850[128] = {  // Western European
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00F8', U'\u00A3', U'\u00D8', U'\u00D7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u00AE', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u00C1', U'\u00C2', U'\u00C0',
    U'\u00A9', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u00A2', U'\u00A5', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u00E3', U'\u00C3',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u00A4',
    U'\u00F0', U'\u00D0', U'\u00CA', U'\u00CB', U'\u00C8', U'\u0131', U'\u00CD', U'\u00CE',
    U'\u00CF', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u00A6', U'\u00CC', U'\u2580',
    U'\u00D3', U'\u00DF', U'\u00D4', U'\u00D2', U'\u00F5', U'\u00D5', U'\u00B5', U'\u00FE',
    U'\u00DE', U'\u00DA', U'\u00DB', U'\u00D9', U'\u00FD', U'\u00DD', U'\u00AF', U'\u00B4',
    U'\u00AD', U'\u00B1', U'\u2017', U'\u00BE', U'\u00B6', U'\u00A7', U'\u00F7', U'\u00B8',
    U'\u00B0', U'\u00A8', U'\u00B7', U'\u00B9', U'\u00B3', U'\u00B2', U'\u25A0', U'\u00A0',
};
// Position is meaning in these tables: entry k is the character of code 128 + k, so U+0141 at
// entry 29 is code 0x9D. One entry too many does not compile, but one left out shifts every code
// after it and silently leaves a zero at the end.
constexpr char32_t upperHalf852[128] = {  // Central European
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u016F', U'\u0107', U'\u00E7',
    U'\u0142', U'\u00EB', U'\u0150', U'\u0151', U'\u00EE', U'\u0179', U'\u00C4', U'\u0106',
    U'\u00C9', U'\u0139', U'\u013A', U'\u00F4', U'\u00F6', U'\u013D', U'\u013E', U'\u015A',
    U'\u015B', U'\u00D6', U'\u00DC', U'\u0164', U'\u0165', U'\u0141', U'\u00D7', U'\u010D',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u0104', U'\u0105', U'\u017D', U'\u017E',
    U'\u0118', U'\u0119', U'\u00AC', U'\u017A', U'\u010C', U'\u015F', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u00C1', U'\u00C2', U'\u011A',
    U'\u015E', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u017B', U'\u017C', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u0102', U'\u0103',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u00A4',
    U'\u0111', U'\u0110', U'\u010E', U'\u00CB', U'\u010F', U'\u0147', U'\u00CD', U'\u00CE',
    U'\u011B', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u0162', U'\u016E', U'\u2580',
    U'\u00D3', U'\u00DF', U'\u00D4', U'\u0143', U'\u0144', U'\u0148', U'\u0160', U'\u0161',
    U'\u0154', U'\u00DA', U'\u0155', U'\u0170', U'\u00FD', U'\u00DD', U'\u0163', U'\u00B4',
    U'\u00AD', U'\u02DD', U'\u02DB', U'\u02C7', U'\u02D8', U'\u00A7', U'\u00F7', U'\u00B8',
    U'\u00B0', U'\u00A8', U'\u02D9', U'\u0171', U'\u0158', U'\u0159', U'\u25A0', U'\u00A0',
};
// Both Turkish forms of i outside ASCII are here: the dotless small one, U+0131, at 0x8D and the
// dotted capital, U+0130, at 0x98. The three codes filled from 437 are 0xD5, 0xE7 and 0xF2, so
// CodePageByte finds U+2552, U+03C4 and U+2265 in this page too.
constexpr char32_t upperHalf857[128] = {  // Turkish
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u0131', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u0130', U'\u00D6', U'\u00DC', U'\u00F8', U'\u00A3', U'\u00D8', U'\u015E', U'\u015F',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u011E', U'\u011F',
    U'\u00BF', U'\u00AE', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u00C1', U'\u00C2', U'\u00C0',
    U'\u00A9', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u00A2', U'\u00A5', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u00E3', U'\u00C3',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u00A4',
    U'\u00BA', U'\u00AA', U'\u00CA', U'\u00CB', U'\u00C8', U'\u2552', U'\u00CD', U'\u00CE',
    U'\u00CF', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u00A6', U'\u00CC', U'\u2580',
    U'\u00D3', U'\u00DF', U'\u00D4', U'\u00D2', U'\u00F5', U'\u00D5', U'\u00B5', U'\u03C4',
    U'\u00D7', U'\u00DA', U'\u00DB', U'\u00D9', U'\u00EC', U'\u00FF', U'\u00AF', U'\u00B4',
    U'\u00AD', U'\u00B1', U'\u2265', U'\u00BE', U'\u00B6', U'\u00A7', U'\u00F7', U'\u00B8',
    U'\u00B0', U'\u00A8', U'\u00B7', U'\u00B9', U'\u00B3', U'\u00B2', U'\u25A0', U'\u00A0',
};
// The box parts stay at 0xB0..0xDF, where 437 has them, so frames drawn for 437 look the same.
// They split the small letters into two runs, 0xA0..0xAF and 0xE0..0xEF, which is why the case
// table below is not one fixed offset.
constexpr char32_t upperHalf866[128] = {  // Cyrillic
    U'\u0410', U'\u0411', U'\u0412', U'\u0413', U'\u0414', U'\u0415', U'\u0416', U'\u0417',
    U'\u0418', U'\u0419', U'\u041A', U'\u041B', U'\u041C', U'\u041D', U'\u041E', U'\u041F',
    U'\u0420', U'\u0421', U'\u0422', U'\u0423', U'\u0424', U'\u0425', U'\u0426', U'\u0427',
    U'\u0428', U'\u0429', U'\u042A', U'\u042B', U'\u042C', U'\u042D', U'\u042E', U'\u042F',
    U'\u0430', U'\u0431', U'\u0432', U'\u0433', U'\u0434', U'\u0435', U'\u0436', U'\u0437',
    U'\u0438', U'\u0439', U'\u043A', U'\u043B', U'\u043C', U'\u043D', U'\u043E', U'\u043F',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u0440', U'\u0441', U'\u0442', U'\u0443', U'\u0444', U'\u0445', U'\u0446', U'\u0447',
    U'\u0448', U'\u0449', U'\u044A', U'\u044B', U'\u044C', U'\u044D', U'\u044E', U'\u044F',
    U'\u0401', U'\u0451', U'\u0404', U'\u0454', U'\u0407', U'\u0457', U'\u040E', U'\u045E',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u2116', U'\u00A4', U'\u25A0', U'\u00A0',
};
// Box parts keep 437's places here as well. Small sigma has two codes, 0xA9 for U+03C3 and 0xAA
// for the final form U+03C2, and the accented letters come after the box parts, from 0xE1 on.
constexpr char32_t upperHalf737[128] = {  // Greek
    U'\u0391', U'\u0392', U'\u0393', U'\u0394', U'\u0395', U'\u0396', U'\u0397', U'\u0398',
    U'\u0399', U'\u039A', U'\u039B', U'\u039C', U'\u039D', U'\u039E', U'\u039F', U'\u03A0',
    U'\u03A1', U'\u03A3', U'\u03A4', U'\u03A5', U'\u03A6', U'\u03A7', U'\u03A8', U'\u03A9',
    U'\u03B1', U'\u03B2', U'\u03B3', U'\u03B4', U'\u03B5', U'\u03B6', U'\u03B7', U'\u03B8',
    U'\u03B9', U'\u03BA', U'\u03BB', U'\u03BC', U'\u03BD', U'\u03BE', U'\u03BF', U'\u03C0',
    U'\u03C1', U'\u03C3', U'\u03C2', U'\u03C4', U'\u03C5', U'\u03C6', U'\u03C7', U'\u03C8',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03C9', U'\u03AC', U'\u03AD', U'\u03AE', U'\u03CA', U'\u03AF', U'\u03CC', U'\u03CD',
    U'\u03CB', U'\u03CE', U'\u0386', U'\u0388', U'\u0389', U'\u038A', U'\u038C', U'\u038E',
    U'\u038F', U'\u00B1', U'\u2265', U'\u2264', U'\u03AA', U'\u03AB', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// The upper-case byte of each byte 128..254 of a page (the byte itself when it has none in
// the page, or when its upper case is ASCII: ASCII folds A to Z only); 255 stays.
constexpr Byte upperOf850[128] = {
    0x80, 0x9A, 0x90, 0xB6, 0x8E, 0xB7, 0x8F, 0x80, 0xD2, 0xD3, 0xD4, 0xD8, 0xD7, 0xDE, 0x8E, 0x8F,
    0x90, 0x92, 0x92, 0xE2, 0x99, 0xE3, 0xEA, 0xEB, 0x98, 0x99, 0x9A, 0x9D, 0x9C, 0x9D, 0x9E, 0x9F,
    0xB5, 0xD6, 0xE0, 0xE9, 0xA5, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,
    0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF,
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC7, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
    0xD1, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
    0xE0, 0xE1, 0xE2, 0xE3, 0xE5, 0xE5, 0xE6, 0xE8, 0xE8, 0xE9, 0xEA, 0xEB, 0xED, 0xED, 0xEE, 0xEF,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
};
// Small and capital letters lie at no fixed distance in this page, so each pair is spelled out:
// 0x88 (U+0142) gives 0x9D (U+0141), while 0x8B (U+0151) gives 0x8A, the code just before it. A
// change to a letter in upperHalf852 needs the matching change here.
constexpr Byte upperOf852[128] = {
    0x80, 0x9A, 0x90, 0xB6, 0x8E, 0xDE, 0x8F, 0x80, 0x9D, 0xD3, 0x8A, 0x8A, 0xD7, 0x8D, 0x8E, 0x8F,
    0x90, 0x91, 0x91, 0xE2, 0x99, 0x95, 0x95, 0x97, 0x97, 0x99, 0x9A, 0x9B, 0x9B, 0x9D, 0x9E, 0xAC,
    0xB5, 0xD6, 0xE0, 0xE9, 0xA4, 0xA4, 0xA6, 0xA6, 0xA8, 0xA8, 0xAA, 0x8D, 0xAC, 0xB8, 0xAE, 0xAF,
    0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBD, 0xBF,
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC6, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
    0xD1, 0xD1, 0xD2, 0xD3, 0xD2, 0xD5, 0xD6, 0xD7, 0xB7, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
    0xE0, 0xE1, 0xE2, 0xE3, 0xE3, 0xD5, 0xE6, 0xE6, 0xE8, 0xE9, 0xE8, 0xEB, 0xED, 0xED, 0xDD, 0xEF,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xEB, 0xFC, 0xFC, 0xFE, 0xFF,
};
constexpr Byte upperOf857[128] = {
    0x80, 0x9A, 0x90, 0xB6, 0x8E, 0xB7, 0x8F, 0x80, 0xD2, 0xD3, 0xD4, 0xD8, 0xD7, 0x8D, 0x8E, 0x8F,
    0x90, 0x92, 0x92, 0xE2, 0x99, 0xE3, 0xEA, 0xEB, 0x98, 0x99, 0x9A, 0x9D, 0x9C, 0x9D, 0x9E, 0x9E,
    0xB5, 0xD6, 0xE0, 0xE9, 0xA5, 0xA5, 0xA6, 0xA6, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,
    0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF,
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC7, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
    0xE0, 0xE1, 0xE2, 0xE3, 0xE5, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xDE, 0xED, 0xEE, 0xEF,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
};
// The first run of small letters goes down by 0x20 (0xA0 to 0x80), the second by 0x50 (0xE0 to
// 0x90). From 0xF0 to 0xF7 capital and small alternate, so 0xF1 gives 0xF0.
constexpr Byte upperOf866[128] = {
    0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F,
    0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,
    0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F,
    0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF,
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
    0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,
    0xF0, 0xF0, 0xF2, 0xF2, 0xF4, 0xF4, 0xF6, 0xF6, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
};
// Both small sigmas, 0xA9 and 0xAA, give the one capital 0x91, so folding cannot be undone from
// the result. Accented letters go to accented capitals, not to the bare letter: 0xE1 gives 0xEA.
constexpr Byte upperOf737[128] = {
    0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F,
    0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87,
    0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x91, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96,
    0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF,
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
    0x97, 0xEA, 0xEB, 0xEC, 0xF4, 0xED, 0xEE, 0xEF, 0xF5, 0xF0, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
};

// The two table pointers are null together or set together. Every lookup tests the pointer it is
// about to index, so a page without tables falls back to 437's behaviour instead of being
// special-cased by number.
struct CodePage {
  int number;
  const char* name;
  const char32_t* upperHalf;  // null for 437, whose table is its own
  const Byte* upperOf;        // null for 437, which folds A to Z only
};

// The first entry must stay 437, since screenPage starts on it. Numbers must be unique: Find stops
// at the first match.
constexpr CodePage pages[] = {
    {437, "United States", nullptr, nullptr},
    {850, "Western European", upperHalf850, upperOf850},
    {852, "Central European", upperHalf852, upperOf852},
    {857, "Turkish", upperHalf857, upperOf857},
    {866, "Cyrillic", upperHalf866, upperOf866},
    {737, "Greek", upperHalf737, upperOf737},
};
// The same numbers in the same order as pages, kept in step by hand. A page added only here would
// be listed by CodePages yet rejected by IsCodePage; one added only above would work but not be
// listed.
constexpr int pageNumbers[] = {437, 850, 852, 857, 866, 737};

// Returns null for a number not in the list, and each caller decides what that means: an empty
// name, 437's characters, or no change of page.
const CodePage* Find(int page) {
  for (const CodePage& known : pages)
    if (known.number == page) return &known;
  return nullptr;
}

// Never null: it starts on a table entry and SetScreenCodePage stores only what Find found. The
// Screen functions rely on this and follow it without a test.
const CodePage* screenPage = &pages[0];

}  // namespace

// The span views a static array, so it stays valid for the whole run.
std::span<const int> CodePages() { return pageNumbers; }

// The way to tell an unknown number from 437 beforehand, as the glyph, byte and case lookups do
// not report the difference.
bool IsCodePage(int page) { return Find(page) != nullptr; }

// An unknown page gives an empty string rather than null, so the result can be printed as it is.
const char* CodePageName(int page) {
  const CodePage* found = Find(page);
  return found == nullptr ? "" : found->name;
}

char32_t CodePageGlyph(int page, Byte code) {
  const CodePage* found = Find(page);
  // 255 goes to 437 along with the lower half, so that it shows as a blank in every page. The
  // no-break space at the end of each table is therefore never read here; it serves only the
  // search in CodePageByte.
  if (found == nullptr || found->upperHalf == nullptr || code < 128 || code == 255) return CodePage437Glyph(code);
  return found->upperHalf[code - 128];
}

// The reverse of CodePageGlyph for the upper half: the code 128..255 that shows c, or -1 when the
// page lacks it.
int CodePageByte(int page, char32_t c) {
  const CodePage* found = Find(page);
  // ASCII is passed to 437's lookup, which does not search for it, so the answer does not depend
  // on the page.
  if (found == nullptr || found->upperHalf == nullptr || c < 128) return CodePage437Byte(c);
  const char32_t* end = found->upperHalf + 128;
  const char32_t* at = std::find(found->upperHalf, end, c);
  // The position in the table is turned back into a code: in 850, U+00E9 is entry 2 and gives 130,
  // and the no-break space is entry 127 and gives 255.
  return at == end ? -1 : static_cast<int>(128 + (at - found->upperHalf));
}

Byte CodePageUpper(int page, Byte c) {
  // ASCII is folded before the page is looked up, because the case tables begin at 128 and a
  // smaller byte would index before their start.
  if (c < 128) return c >= 'a' && c <= 'z' ? static_cast<Byte>(c - 'a' + 'A') : c;
  const CodePage* found = Find(page);
  // Without a case table the byte comes back unchanged, so in 437 an accented small letter is
  // never folded.
  return found == nullptr || found->upperOf == nullptr ? c : found->upperOf[c - 128];
}

// Takes only bytes from 128 up, since c - 128 indexes the table directly; UpperCase deals with
// ASCII itself before calling this.
Byte ScreenUpper(Byte c) { return screenPage->upperOf == nullptr ? c : screenPage->upperOf[c - 128]; }

// Tells whether text holds an upper-case byte that some other byte of the screen's page folds to,
// so that comparing by ASCII case alone would miss a match. A small letter does not count, as
// nothing else folds to it: in 866 the byte 0x80 gives true because 0xA0 folds to it, but 0xA0
// alone gives false. An empty text gives false.
bool FoldsBeyondAscii(const Byte* text, int length) {
  if (screenPage->upperOf == nullptr) return false;
  for (int k = 0; k < length; ++k) {
    if (text[k] < 128) continue;
    // The table runs from small to capital only, so finding who folds to this byte means trying
    // all 128 entries. The byte's own entry is skipped, because capitals and symbols map to
    // themselves and would always match.
    for (int c = 128; c < 256; ++c)
      if (c != text[k] && screenPage->upperOf[c - 128] == text[k]) return true;
  }
  return false;
}

// An unknown number leaves the current page as it was, without a report. Only the pointer changes:
// nothing is presented here, and bytes already on the screen take their new glyphs when they are
// next looked up.
void SetScreenCodePage(int page) {
  if (const CodePage* found = Find(page)) screenPage = found;
}

int ScreenCodePage() { return screenPage->number; }

// The same choice as CodePageGlyph, but through the stored pointer, which spares a search of the
// page list for each character.
char32_t ScreenGlyph(Byte code) {
  if (screenPage->upperHalf == nullptr || code < 128 || code == 255) return CodePage437Glyph(code);
  return screenPage->upperHalf[code - 128];
}

// Passes the page by number, so the list is searched once more; the number comes from a listed
// page and is always found.
int ScreenByte(char32_t c) { return CodePageByte(screenPage->number, c); }

}  // namespace console
