#pragma once
// The master table of every settings key of rede.ini and fenlor.ini, with the defaults that apply when a
// key is missing and which keys hold secrets. No file access here: the settings files use it too.
#include <QString>
#include <span>

struct ChaveConfig {
    const char* arquivo;   // file stem: "rede" or "fenlor"
    const char* secao;
    const char* chave;
    const char* padrao;    // what a missing or empty key means (empty: no default)
    bool secreta = false;  // never logged or shown; the file holding it is readable by its owner only
};

std::span<const ChaveConfig> TabelaConfiguracoes();
// The entry of a key (case-insensitive), or nullptr when the key is not in the table.
const ChaveConfig* BuscaChaveConfig(const QString& arquivo, const QString& secao, const QString& chave);
bool ChaveSecreta(const QString& arquivo, const QString& secao, const QString& chave);
