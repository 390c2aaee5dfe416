#pragma once
// The tips of the day shipped in climsg.sdb, the string-table fallback and the fixed night text.
#include <QString>
#include <QStringView>
#include <QVector>

struct LinhaDica {
    int id;
    int dia;            // day of the year, 1 to 366
    QString tipo;       // "M", "T" or "N"
    QString mensagem;   // stored scrambled
    QString autor;
};

// Every row climsg.sdb ships with.
QVector<LinhaDica> DicasParaClimsg();

// Scrambles `mensagem`; climsg.sdb must be filled with this same key (U+0056 U+0436 U+0072 U+0034).
// Its characters combine to U+0426, so letters land outside Latin script and no character of a
// Portuguese text becomes NUL or a surrogate: the scrambled text survives the UTF-8 connection.
inline constexpr QStringView kChaveDica = u"V\u0436r4";
static_assert(kChaveDica.size() == 4);

// XOR of every 16-bit character with each key character in turn; applying it twice restores the text.
QString EmbaralhaDica(const QString& texto);
QString DesembaralhaDica(const QString& texto);

// String-table entry "tip|author": 3000 + day for the morning, 4000 + day for the afternoon (day 1 to
// 366); empty for any other id. Same tip as the climsg.sdb row of that day and period.
QString TextoTabela(int id);

// Shown at night when climsg.sdb cannot be read; split at the bar, the author is a single blank.
inline constexpr QStringView kDicaNoite =
    u"É preciso inovar, oferecer produtos e serviços diferentes e atender bem o cliente para estimular o seu retorno.| ";
