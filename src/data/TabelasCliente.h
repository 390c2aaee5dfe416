#pragma once
// The tables that hold a client's rows, in the order an erase must empty them: each before the table its
// rows refer to, all before "cliente". mensagem_cliente refers to the client without a cascade in Firebird
// (and anexo with no constraint at all), so an erase that skips one fails or leaves rows of clients that no
// longer exist. The purge, the transfer window's erase-all and the erase before a 3.x import all use it.
#include <QStringList>

inline const QStringList& TabelasFilhasCliente()
{
    static const QStringList t{QStringLiteral("cobranca"), QStringLiteral("contato_item"), QStringLiteral("contato"),
                               QStringLiteral("anexo"), QStringLiteral("mensagem_cliente"), QStringLiteral("fidelidade")};
    return t;
}

// The children, then "cliente".
inline QStringList TabelasCliente()
{
    return TabelasFilhasCliente() + QStringList{QStringLiteral("cliente")};
}
