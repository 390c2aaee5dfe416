#pragma once
// Both stores, made and upgraded once per test program, then copied into a fresh program folder for each
// test: making them is the slow part. Tests whose rows run over either store take the store from a `loja`
// column (kFb or kSq).
#include "TesteUtil.h"
#include "data/TdmCliente.h"
#include "data/TdmClienteSQL.h"

#include <QTemporaryDir>
#include <memory>

inline const QString kFb = QStringLiteral("firebird");
inline const QString kSq = QStringLiteral("sqlite");

// Adds the `loja` column to the current _data table.
void lojas();

// The folder with the upgraded model files (clientes.fdb, clientes.sdb, climsg.sdb), made on first use.
const QTemporaryDir& ModeloLojas();

struct Lojas {
    Lojas();

    ModuloDados& modulo(const QString& loja);
    // The module's dataset, opened when closed.
    DataSet* ds(const QString& loja, const QString& nome);
    Conexao& con(const QString& loja) { return modulo(loja).conexaoPrincipal(); }
    QVariant valor(const QString& loja, const QString& sql, const Parametros& p = {}) { return con(loja).ValorUnico(sql, p); }

    // A saved client, current in tbCliente.
    QVariant clienteSalvo(const QString& loja, const QString& nome, const QString& situacao = QString());
    // A saved attendance of the current client, current in tbContato.
    QVariant atendimentoSalvo(const QString& loja);

    // First: making the model installs (and then uninstalls) a program folder of its own.
    const QTemporaryDir& modelo = ModeloLojas();
    PastaTeste pasta;
    MensagensGravadas msgs;
    std::unique_ptr<TdmCliente> fb;
    std::unique_ptr<TdmClienteSQL> sq;
    bool okFb = false, okSq = false;
};
