#include "common/Dicas.h"
#include "common/DicasTexto.h"

#include <numeric>

namespace {

constexpr int kDiasNoAno = 366;
constexpr const char* kPeriodos[] = {"M", "T", "N"};
constexpr int kNumPeriodos = 3;

// Walks the pool with a stride coprime with its size: every tip is used, the three tips of a day
// differ, and neighbouring rows come from different themes because the pool is grouped by theme.
const DicaTexto& DicaDe(int dia, int periodo)
{
    static const auto pool = TextosDeDicas();
    static const int passo = [] {
        const int n = int(pool.size());
        int p = n * 382 / 1000;
        while (std::gcd(p, n) != 1)
            ++p;
        return p;
    }();
    const long long k = (long long)(dia - 1) * kNumPeriodos + periodo;
    return pool[std::size_t(k * passo % (long long)pool.size())];
}

} // namespace

QString EmbaralhaDica(const QString& texto)
{
    QString r = texto;
    for (const QChar c : kChaveDica) {
        for (QChar& ch : r)
            ch = QChar(char16_t(ch.unicode() ^ c.unicode()));
    }
    return r;
}

QString DesembaralhaDica(const QString& texto)
{
    return EmbaralhaDica(texto);
}

QVector<LinhaDica> DicasParaClimsg()
{
    QVector<LinhaDica> linhas;
    linhas.reserve(kDiasNoAno * kNumPeriodos);
    for (int dia = 1; dia <= kDiasNoAno; ++dia) {
        for (int p = 0; p < kNumPeriodos; ++p) {
            const DicaTexto& d = DicaDe(dia, p);
            linhas.append({int(linhas.size()) + 1, dia, QString::fromLatin1(kPeriodos[p]),
                           EmbaralhaDica(QString::fromUtf16(d.texto)), QString::fromUtf16(d.autor)});
        }
    }
    return linhas;
}

QString TextoTabela(int id)
{
    int periodo;
    if (id > 3000 && id <= 3000 + kDiasNoAno)
        periodo = 0;
    else if (id > 4000 && id <= 4000 + kDiasNoAno)
        periodo = 1;
    else
        return {};
    const DicaTexto& d = DicaDe(id % 1000, periodo);
    return QString::fromUtf16(d.texto) + QLatin1Char('|') + QString::fromUtf16(d.autor);
}
