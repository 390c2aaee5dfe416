// Tips of the day: the climsg.sdb rows, their scrambling and the string-table fallback.
#include "common/Dicas.h"

#include <QSet>
#include <QtTest>

class TstDicas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void umaLinhaPorDiaEPeriodo();
    void embaralha_data();
    void embaralha();
    void conteudoDasDicas();
    void distribuicao();
    void blocosDaTabela();
    void idsForaDosBlocos_data();
    void idsForaDosBlocos();
    void textoNoturnoFixo();
private:
    QVector<LinhaDica> m_linhas;
    // Plain rows keyed by (day, period).
    QHash<QPair<int, QString>, QPair<QString, QString>> m_claras;
};

void TstDicas::initTestCase()
{
    m_linhas = DicasParaClimsg();
    for (const LinhaDica& l : m_linhas)
        m_claras.insert({l.dia, l.tipo}, {DesembaralhaDica(l.mensagem), l.autor});
}

void TstDicas::umaLinhaPorDiaEPeriodo()
{
    QSet<int> ids;
    QHash<QPair<int, QString>, int> contagem;
    for (const LinhaDica& l : m_linhas) {
        QVERIFY2(!ids.contains(l.id), qPrintable(QString::number(l.id)));
        ids.insert(l.id);
        ++contagem[{l.dia, l.tipo}];
    }
    for (int dia = 1; dia <= 366; ++dia) {
        for (const char* tipo : {"M", "T", "N"})
            QVERIFY2(contagem.value({dia, QString::fromLatin1(tipo)}) == 1,
                     qPrintable(QStringLiteral("%1 %2").arg(dia).arg(QLatin1String(tipo))));
    }
    // Nothing outside 1..366 × M/T/N.
    QCOMPARE(m_linhas.size(), 366 * 3);
}

void TstDicas::embaralha_data()
{
    QTest::addColumn<QString>("texto");
    QTest::newRow("ascii") << QStringLiteral("Promessa e divida.");
    QTest::newRow("acentos") << QStringLiteral("Ação, atenção e cortesia: é só começar à vista!");
    QTest::newRow("tipografia") << QStringLiteral("“Aspas” — travessão… 10 €");
    QTest::newRow("primeira dica") << DesembaralhaDica(DicasParaClimsg().constFirst().mensagem);
}

// Round trip, a stored text unlike the plain one, and a scrambled text that survives the UTF-8
// connection of climsg.sdb (no NUL, no lone surrogate).
void TstDicas::embaralha()
{
    QFETCH(QString, texto);
    const QString guardado = EmbaralhaDica(texto);
    QCOMPARE(guardado.size(), texto.size());
    QVERIFY(guardado != texto);
    for (int i = 0; i < texto.size(); ++i)
        QVERIFY(guardado.at(i) != texto.at(i));
    QCOMPARE(DesembaralhaDica(guardado), texto);
    QCOMPARE(EmbaralhaDica(guardado), texto);
    QVERIFY(!guardado.contains(QChar(0)));
    QCOMPARE(QString::fromUtf8(guardado.toUtf8()), guardado);
}

void TstDicas::conteudoDasDicas()
{
    QSet<QString> distintas;
    for (const LinhaDica& l : m_linhas) {
        const QString onde = QStringLiteral("%1 %2").arg(l.dia).arg(l.tipo);
        QVERIFY2(l.mensagem != DesembaralhaDica(l.mensagem), qPrintable(onde));
        QCOMPARE(QString::fromUtf8(l.mensagem.toUtf8()), l.mensagem);
        const QString texto = DesembaralhaDica(l.mensagem);
        QVERIFY2(!texto.trimmed().isEmpty() && texto == texto.trimmed(), qPrintable(onde));
        // The bar separates tip and author in the string table.
        QVERIFY2(!texto.contains(QLatin1Char('|')) && !l.autor.contains(QLatin1Char('|')), qPrintable(onde));
        // `autor` is VARCHAR(50).
        QVERIFY2(!l.autor.trimmed().isEmpty() && l.autor.size() <= 50, qPrintable(onde));
        distintas.insert(texto);
    }
    QVERIFY2(distintas.size() >= 180, qPrintable(QString::number(distintas.size())));
}

// The three tips of a day differ, and no tip of one day comes back the next day.
void TstDicas::distribuicao()
{
    auto doDia = [this](int dia) {
        QSet<QString> s;
        for (const char* tipo : {"M", "T", "N"})
            s.insert(m_claras.value({dia, QString::fromLatin1(tipo)}).first);
        return s;
    };
    QSet<QString> anterior;
    for (int dia = 1; dia <= 366; ++dia) {
        const QSet<QString> hoje = doDia(dia);
        QVERIFY2(hoje.size() == 3, qPrintable(QString::number(dia)));
        QVERIFY2(!hoje.intersects(anterior), qPrintable(QString::number(dia)));
        anterior = hoje;
    }
}

// Both fallback blocks are complete and show the same tip as the database for that day and period.
void TstDicas::blocosDaTabela()
{
    for (int dia = 1; dia <= 366; ++dia) {
        for (const auto& [base, tipo] : {std::pair{3000, "M"}, std::pair{4000, "T"}}) {
            const QString entrada = TextoTabela(base + dia);
            QVERIFY2(entrada.count(QLatin1Char('|')) == 1, qPrintable(QString::number(base + dia)));
            const auto linha = m_claras.value({dia, QString::fromLatin1(tipo)});
            QCOMPARE(entrada, linha.first + QLatin1Char('|') + linha.second);
        }
    }
}

void TstDicas::idsForaDosBlocos_data()
{
    QTest::addColumn<int>("id");
    for (int id : {0, 1, 3000, 3367, 3999, 4000, 4367, 5001})
        QTest::newRow(qPrintable(QString::number(id))) << id;
}

void TstDicas::idsForaDosBlocos()
{
    QFETCH(int, id);
    QVERIFY(TextoTabela(id).isEmpty());
}

// Split at the bar like the string-table entries: a tip and a single-blank author.
void TstDicas::textoNoturnoFixo()
{
    const QString t = kDicaNoite.toString();
    QCOMPARE(t.section(QLatin1Char('|'), 1), QStringLiteral(" "));
    QVERIFY(t.section(QLatin1Char('|'), 0, 0).startsWith(QStringLiteral("É preciso inovar")));
}

QTEST_GUILESS_MAIN(TstDicas)
#include "tst_dicas.moc"
