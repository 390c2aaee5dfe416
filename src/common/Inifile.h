#pragma once
// Settings files of the program folder (rede.ini, fenlor.ini) in Windows INI format: sections in brackets,
// key=value lines, names matched without regard to case. Every call opens the file, does one read or one
// write and closes it again, so a value written by one screen is seen at once by every other.
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

// A write that could not be done (read-only file or folder). Callers that guard the write show their own text.
class ErroIni : public std::runtime_error {
public:
    explicit ErroIni(const QString& msg) : std::runtime_error(msg.toStdString()), mensagem(msg) {}
    QString mensagem;
};

// Stems of the program folder's two settings files.
inline const QString kRede = QStringLiteral("rede");
inline const QString kFenlor = QStringLiteral("fenlor");
// The section both files keep most of their keys in.
inline const QString kConfig = QStringLiteral("Config");

// Writes one key; the file (program folder + stem + ".ini") is created when absent. Raises ErroIni on failure.
void GravarIni(const QString& arquivo, const QString& secao, const QString& chave, const QString& valor);
// The stored text, or the empty text when the file, the section or the key is missing.
QString LerIni(const QString& arquivo, const QString& secao, const QString& chave);
// Full path of a settings file.
QString CaminhoIni(const QString& arquivo);

// A settings file that holds a secret (a password key with a value) and that other local users can read is
// made readable by its owner only. `protegidos`: the files changed; `falhas`: those that could not be
// changed, each with the reason.
void ProtegerArquivosComSegredo(QStringList* protegidos, QStringList* falhas);
