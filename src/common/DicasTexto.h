#pragma once
// The pool the tips of the day are drawn from: plain text and its author or source line.
#include <span>

struct DicaTexto {
    const char16_t* texto;
    const char16_t* autor;
};

std::span<const DicaTexto> TextosDeDicas();
