#pragma once
// Text cleaning for names, exports and searches.
#include <QString>
#include <QStringList>

// Accented letters to plain ones (case kept), punctuation to "_"; length unchanged. Feeds NOMESEMACENTO.
QString RemoveAcentos(const QString& texto);
// One blank off each end, at most.
QString RetiraEspacosExtremos(const QString& texto);
// Left-pads with "0" up to n characters; longer texts come back unchanged.
QString CompletaZeros(const QString& texto, int n);
QString PrimeiraMaiuscula(const QString& texto);
QString RemoveCaractere(const QString& texto, QChar caractere);
// Telephone, postal code and document numbers for exports: drops ( ) - . / [ ]
QString LimpaNumero(const QString& texto);
// Drops double quotes and ";" so a value cannot break a CSV line.
QString LimpaCSV(const QString& texto);
// Drops ( ) [ ] { }
QString RemoveColchetes(const QString& texto);
// "NAME | 192.168.0.10" gives "192.168.0.10"; a text without "| " comes back unchanged.
QString TextoAposBarra(const QString& texto);
// Position of the first exact match, -1 when none.
int IndiceTexto(const QString& texto, const QStringList& lista);
bool ValidaEmail(const QString& email);
// "Janeiro" .. "Dezembro"; empty outside 1..12.
QString NomeMes(int mes);
// "1,00 MB" style, with the decimal separator of the default locale.
QString FormataBytes(double bytes);

// Text as an ISO8859_1 column can hold it. Pasted typographic forms become their Latin-1 forms (curly quotes
// to straight ones, dashes and minus to "-", the ellipsis to "...", bullets to "-", odd spaces to " ",
// zero-width marks dropped); `recusado` names the first other character outside Latin-1, and any character
// of `proibidos`, and `texto` is then left empty.
struct TextoLatin1 {
    QString texto;
    QString recusado;   // the whole character (a surrogate pair stays together)
    bool valido() const { return recusado.isEmpty(); }
};
TextoLatin1 ParaLatin1(const QString& texto, const QString& proibidos = {});
// The refusal as the user reads it, naming the character and its code: O caractere "😀" (U+1F600) não é aceito.
QString MensagemCaractereRecusado(const QString& caractere);

// "1.234 MB": whole mebibytes with Brazilian separators.
QString TextoMegabytes(qint64 bytes);
