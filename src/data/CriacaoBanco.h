#pragma once
// When a missing database file may be made. Only the first start in a program folder (rede.ini did not
// exist before it) or an explicit request (velora-cli init --create) makes one without asking. Any other
// time a missing file is a renamed file, an empty mount point or a moved folder: an empty store made in its
// place would silently take the user's work (the quick backup, the sync) to the wrong store.
#include <QString>

// True when missing databases are made without asking. Decided the first time it is asked for the current
// program folder, from whether rede.ini existed then: ask before anything writes rede.ini.
bool PodeCriarBancos();
// Sets it for the current program folder: true on an explicit request; false once the start-up is over,
// so that a file that disappears later is asked about.
void PermitirCriarBancos(bool permitir);

// Called before a missing database file is made: returns when making it is allowed without asking or the
// user answers "Sim" to "Banco de dados não encontrado: <caminho>" (default "Não"). On "Não" (or no one
// to answer) raises ErroBanco saying that nothing was made and the program goes on without that store.
void ConfirmarCriacaoBanco(const QString& caminho);

class Conexao;
// A SQLite file that is there must be a SQLite database. Opening one never fails (the first query does, in
// the driver's English), so this reads its header before the connection opens it and its catalogue
// after: raises ErroBanco saying it is damaged or of another kind. An empty file is an empty database.
void VerificarArquivoSQLite(const QString& caminho);
void VerificarBancoSQLite(Conexao& c);
