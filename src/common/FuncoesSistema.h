#pragma once
// Dialogs, the desktop shell and questions about this computer.
#include "common/Mensagens.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// Buttons of MensagemBotoes, in the order the dialog creates them (captions are given in this order).
enum class BotaoMensagem { Nenhum, Sim, Nao, Ok, Cancelar, Abortar, Repetir, Ignorar, Todos, NaoParaTodos,
                           SimParaTodos, Ajuda, Fechar };

// Question with the given buttons; the captions replace the default ones in button order. Returns the
// chosen button; a dismissed dialog answers Cancelar, as its close box does.
BotaoMensagem MensagemBotoes(const QString& mensagem, TipoMensagem tipo, QList<BotaoMensagem> botoes,
                             const QStringList& legendas);

// Opens a web address, e-mail link, file or folder with the desktop's default program; a failure is shown
// in an error box.
void AbrirURL(const QString& endereco);
// Where the program's manuals are published.
inline const QString kEnderecoManuais = QStringLiteral("https://www.velora.com.br/manuais");
// Error text for a shell result code; empty for success (codes above 32).
QString TextoErroURL(int codigo);
// Starts a program, or opens a document with its default program. Parameters are split as a shell would.
void ExecutaPrograma(const QString& arquivo, const QString& parametros = {}, const QString& pasta = {});
// Image of the whole (primary) screen to the clipboard; false when no image could be taken.
bool CopiaTela();

// "4.8.1" from 4.8.1.0: trailing zero groups dropped, at least "major.minor".
QString TextoVersao(int major, int minor, int release, int build);
// The version stamped by the build.
QString VersaoPrograma();

// Physical memory in bytes (0 when unknown).
qint64 MemoriaTotal();
qint64 MemoriaDisponivel();
// Size of a file in bytes, -1 when it cannot be opened or another program holds a lock on it.
qint64 TamanhoArquivo(const QString& arquivo);
QString NomeComputador();
// The IPv4 address another device of the local network reaches this computer by; empty when none.
QString IPLocal();
bool InternetConectada();
// True when something listens on this TCP port of the loopback or of every address.
bool PortaEscutando(quint16 porta);

// The local Firebird server.
bool FirebirdInstalado();
// Installation folder of the server (ending with "/"), empty when not installed.
QString InstanciaFirebird();
bool FirebirdAtivo();

// A Java runtime on the PATH, and its version in the form "17" or "1.8"; empty when unknown.
bool JavaInstalado();
QString VersaoJava();

// True when the program folder has a file named prefix + day as "ddMMyy" + anything.
bool BackupDoDia(const QString& prefixo, const QDate& dia = QDate::currentDate());
