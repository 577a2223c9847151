#pragma once

// VELK_FOR_EACH(MACRO, CTX, a, b, c) expands to MACRO(CTX, a) MACRO(CTX, b) MACRO(CTX, c).
// It lets a record or an enumeration list its members once and have both the declaration
// and the name table generated from that one list. Up to 256 items.

#define VELK_PP_PARENS ()
#define VELK_PP_EXPAND(...) \
    VELK_PP_EXPAND4(VELK_PP_EXPAND4(VELK_PP_EXPAND4(VELK_PP_EXPAND4(__VA_ARGS__))))
#define VELK_PP_EXPAND4(...) \
    VELK_PP_EXPAND3(VELK_PP_EXPAND3(VELK_PP_EXPAND3(VELK_PP_EXPAND3(__VA_ARGS__))))
#define VELK_PP_EXPAND3(...) \
    VELK_PP_EXPAND2(VELK_PP_EXPAND2(VELK_PP_EXPAND2(VELK_PP_EXPAND2(__VA_ARGS__))))
#define VELK_PP_EXPAND2(...) \
    VELK_PP_EXPAND1(VELK_PP_EXPAND1(VELK_PP_EXPAND1(VELK_PP_EXPAND1(__VA_ARGS__))))
#define VELK_PP_EXPAND1(...) __VA_ARGS__

#define VELK_FOR_EACH(macro, ctx, ...) \
    __VA_OPT__(VELK_PP_EXPAND(VELK_PP_FOR_EACH_HELPER(macro, ctx, __VA_ARGS__)))
#define VELK_PP_FOR_EACH_HELPER(macro, ctx, a1, ...) \
    macro(ctx, a1) __VA_OPT__(VELK_PP_FOR_EACH_AGAIN VELK_PP_PARENS(macro, ctx, __VA_ARGS__))
#define VELK_PP_FOR_EACH_AGAIN() VELK_PP_FOR_EACH_HELPER
