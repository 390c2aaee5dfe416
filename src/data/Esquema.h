#pragma once
// Creation of new databases. A new store gets the tables as they stood before the upgrade sequence, then the
// upgrade itself brings it to the current version, so a new file and an upgraded one have the same layout.
#include <QString>
#include <QStringList>

class Conexao;

// The version the last step of the upgrade (AtualizacaoEsquema) stores.
inline constexpr int kVersaoAtual = 39;

// Creates an empty Firebird database file (local path, or through a server with host:path).
// Raises ErroBanco when the file cannot be created.
void CriarArquivoFirebird(const QString& caminho, const QString& host, const QString& usuario, const QString& senha);

// The statements that create the tables the upgrade sequence starts from.
QStringList EsquemaBaseFirebird();
QStringList EsquemaBaseSQLite();
// Version stored in a base store before the upgrade runs.
inline constexpr int kVersaoBaseFirebird = 35;
inline constexpr int kVersaoBaseSQLite = 30;

// The table of climsg.sdb.
QString EsquemaClimsg();

// Runs the base statements and the seed rows (PERFIL) on a new store.
void CriarEsquemaBase(Conexao& c);
