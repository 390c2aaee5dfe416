// The client's QR line on a real Firebird store: the 23 fields in the app's order with their cleaning, a
// client without GUID given one and saved before the line is made, the refusals (no row, a pending row), and
// the code read back by a real reader as the line's UTF-8 bytes after a byte-order mark.
#include "FerramentasTeste.h"
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "clients/Clientes.h"
#include "clients/QrCliente.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every client made by inserir gets this GUID unless the caller sets GUID_CLIENTE. The checks
// expect it as field 23 of the line.
const QString kGuid = QStringLiteral("0f1e2d3c-4b5a-4978-8a6b-5c4d3e2f1a0b");

// The bytes a real reader finds in the image, enlarged so each module is several pixels.
QByteArray lerQr(const QString& zbar, const QImage& img)
{
    // The temporary directory and the PNG inside it are removed when lerQr returns.
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("qr.png"));
    // FastTransformation enlarges each module into a sharp 4×4 block, with no blended edge pixels
    // for the reader.
    if (!img.scaled(img.width() * 4, img.height() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(png))
        return "<não gravou>";
    // --raw prints only the decoded data, -q silences the tool's status output, and -Sbinary asks
    // for the bytes unconverted.
    const SaidaFerramenta s = ExecutarFerramenta(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), png});
    // The failure markers hold no byte-order mark, so they can never equal the expected bytes.
    if (!s.executou)
        return "<não executou>";
    QByteArray lido = s.saida;
    // The tool ends its output with a newline, which is not part of the code.
    if (lido.endsWith('\n'))
        lido.chop(1);
    return lido;
}

} // namespace

class TstQrCliente : public QObject {
    Q_OBJECT
    std::unique_ptr<Lojas> m;

    // Shortcut to the store through which every query and dataset in these tests goes.
    TdmCliente& dm() { return *m->fb; }

    // A client stored as given, rules bypassed, so the line sees exactly these values (an invalid value leaves
    // the column null); loaded into tbCliente.
    int inserir(QVariantMap valores)
    {
        // A new ID is taken from GEN_CLIENTE_ID, advanced by one. The select runs against
        // RDB$DATABASE, Firebird's single-row table, so it returns exactly one value.
        const int id = dm().zcFirebird->ValorUnico(QStringLiteral("SELECT GEN_ID(GEN_CLIENTE_ID, 1) FROM RDB$DATABASE")).toInt();
        valores.insert(QStringLiteral("ID"), id);
        // GUID_CLIENTE and NOME get defaults only when absent. An explicit invalid QVariant counts
        // as present, so that column is left null.
        if (!valores.contains(QStringLiteral("GUID_CLIENTE")))
            valores.insert(QStringLiteral("GUID_CLIENTE"), kGuid);
        if (!valores.contains(QStringLiteral("NOME")))
            valores.insert(QStringLiteral("NOME"), QStringLiteral("Cliente"));
        QStringList colunas, marcas;
        Parametros p;
        // QVariantMap iterates in key order, and one loop builds all three lists. The column
        // names, the :name markers and the parameters therefore stay aligned.
        for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
            if (!it.value().isValid())
                continue;   // left null
            colunas << it.key();
            marcas << QLatin1Char(':') + it.key();
            p.append({it.key(), it.value()});
        }
        dm().zcFirebird->Executar(QStringLiteral("INSERT INTO cliente (%1) VALUES (%2)").arg(colunas.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))), p);
        // Loads the new row into tbCliente, the dataset LinhaQrCliente reads in most tests.
        AbrirCliente(dm(), id);
        return id;
    }

private Q_SLOTS:
    void init()
    {
        m = std::make_unique<Lojas>();
        VERIFICAR_INICIO(m->okFb && m->okSq, m->msgs);
    }
    void cleanup() { m.reset(); }

    // Every column in its place, in the order the app reads.
    void linhaCompleta()
    {
        // Every column the line uses gets a distinct value, so a field out of place would show in
        // the comparison.
        inserir({{QStringLiteral("NOME"), QStringLiteral("José da Conceição")},
                 {QStringLiteral("CODIGO"), QStringLiteral("C-7")},
                 {QStringLiteral("SEGMENTO"), QStringLiteral("Varejo")},
                 {QStringLiteral("SITUACAO"), QStringLiteral("Efetivo")},
                 {QStringLiteral("CELULAR"), QStringLiteral("(11) 98765-4321")},
                 {QStringLiteral("TELEFONE"), QStringLiteral("(11) 3333-4444")},
                 {QStringLiteral("REDESOCIAL2"), QStringLiteral("@jose")},
                 {QStringLiteral("ENDERECO"), QStringLiteral("Rua das Flores")},
                 {QStringLiteral("ENDNUMERO"), QStringLiteral("120")},
                 {QStringLiteral("ENDCOMPLEMENTO"), QStringLiteral("Apto 3")},
                 {QStringLiteral("BAIRRO"), QStringLiteral("Sé")},
                 {QStringLiteral("CIDADE"), QStringLiteral("São Paulo")},
                 {QStringLiteral("UF"), QStringLiteral("SP")},
                 {QStringLiteral("CEP"), QStringLiteral("01001-000")},
                 {QStringLiteral("ENDCOBRANCA"), QStringLiteral("Av. Paulista, 1000")},
                 {QStringLiteral("EMAIL"), QStringLiteral("jose@exemplo.com.br")},
                 {QStringLiteral("TELEFONETRABALHO"), QStringLiteral("(11) 2222-1111")},
                 {QStringLiteral("DATACADASTRO"), QDate(2024, 3, 5)},
                 {QStringLiteral("DATANASCIMENTO"), QDate(1990, 12, 31)},
                 {QStringLiteral("TIPOPESSOA"), QStringLiteral("Física")},
                 {QStringLiteral("CPFCNPJ"), QStringLiteral("123.456.789-09")},
                 {QStringLiteral("OBSERVACOES"), QStringLiteral("Prefere manhã")}});
        // 23 fields, each followed by ';'. The dates are written day/month/year with two-digit day
        // and month, and the GUID comes last.
        QCOMPARE(LinhaQrCliente(*dm().tbCliente),
                 QStringLiteral("José da Conceição;C-7;Varejo;Efetivo;(11) 98765-4321;(11) 3333-4444;@jose;Rua das Flores;120;"
                                "Apto 3;Sé;São Paulo;SP;01001-000;Av. Paulista, 1000;jose@exemplo.com.br;(11) 2222-1111;"
                                "05/03/2024;31/12/1990;Física;123.456.789-09;Prefere manhã;")
                     + kGuid + QLatin1Char(';'));
        QVERIFY(m->msgs.mensagens.isEmpty());
    }

    void campos_data()
    {
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QVariant>("valor");
        // campo is 1-based: field 1 is the name, 22 the observations and 23 the GUID.
        QTest::addColumn<int>("campo");   // 1-based
        QTest::addColumn<QString>("esperado");
        QTest::newRow("nome com ; entre palavras mantém o branco")
            << "NOME" << QVariant(QStringLiteral("Ana; Souza")) << 1 << QStringLiteral("Ana Souza");
        // The quotes are removed and one blank is trimmed from each end. "  \"Zé\"  Lima  "
        // becomes " Zé  Lima ", keeping the inner double blank.
        QTest::newRow("nome: aspas fora, um branco a menos em cada ponta")
            << "NOME" << QVariant(QStringLiteral("  \"Zé\"  Lima  ")) << 1 << QStringLiteral(" Zé  Lima ");
        // Line breaks are removed, not replaced by blanks, so the two lines run together.
        QTest::newRow("observações em duas linhas (CR-LF)")
            << "OBSERVACOES" << QVariant(QStringLiteral("linha 1\r\nlinha 2")) << 22 << QStringLiteral("linha 1linha 2");
        QTest::newRow("observações em duas linhas (LF deste editor)")
            << "OBSERVACOES" << QVariant(QStringLiteral("paga à vista\nligar; \"sempre\"")) << 22
            << QStringLiteral("paga à vistaligar sempre");
        QTest::newRow("e-mail limpo e sem quebra")
            << "EMAIL" << QVariant(QStringLiteral("\"ana\";@x.com\r\n")) << 16 << QStringLiteral("ana@x.com");
        QTest::newRow("endereço limpo") << "ENDERECO" << QVariant(QStringLiteral("Rua \"A\"; casa")) << 8 << QStringLiteral("Rua A casa");
        QTest::newRow("bairro limpo") << "BAIRRO" << QVariant(QStringLiteral("Vila; \"Nova\"")) << 11 << QStringLiteral("Vila Nova");
        // A null date gives an empty field, with its ';' still in place.
        QTest::newRow("sem nascimento: campo vazio") << "DATANASCIMENTO" << QVariant() << 19 << QString();
        QTest::newRow("nascimento") << "DATANASCIMENTO" << QVariant(QDate(2001, 7, 9)) << 19 << QStringLiteral("09/07/2001");
        QTest::newRow("sem data de cadastro") << "DATACADASTRO" << QVariant() << 18 << QString();
        QTest::newRow("texto nulo é vazio") << "CPFCNPJ" << QVariant() << 21 << QString();
        QTest::newRow("complemento armazenado com aspas fica limpo")
            << "ENDCOMPLEMENTO" << QVariant(QStringLiteral("Bloco \"B\"")) << 10 << QStringLiteral("Bloco B");
        // Kept as stored, but a separator or a line break would shift every later field for the app.
        QTest::newRow("cidade como armazenada, sem o separador")
            << "CIDADE" << QVariant(QStringLiteral("Embu; das Artes \"SP\"")) << 12 << QStringLiteral("Embu das Artes \"SP\"");
        QTest::newRow("cobrança como armazenada, sem quebra")
            << "ENDCOBRANCA" << QVariant(QStringLiteral("Rua X\r\nFundos")) << 15 << QStringLiteral("Rua XFundos");
    }
    void campos()
    {
        QFETCH(QString, coluna);
        QFETCH(QVariant, valor);
        QFETCH(int, campo);
        QFETCH(QString, esperado);
        QVariantMap v{{coluna, valor}};
        // NOME is set for every other column, so the row is not stored under the default name.
        if (coluna != QLatin1String("NOME"))
            v.insert(QStringLiteral("NOME"), QStringLiteral("Bia"));
        inserir(v);
        const QString linha = LinhaQrCliente(*dm().tbCliente);
        // On an empty line, every message collected on the way is printed.
        QVERIFY2(!linha.isEmpty(), qPrintable(TodasMensagens(m->msgs)));
        QVERIFY(linha.endsWith(QLatin1Char(';')));
        QVERIFY(!linha.contains(QLatin1Char('\n')) && !linha.contains(QLatin1Char('\r')));
        // The count of ';' equals the field count because each field, the last included, ends with
        // one. No separator inside a value can survive.
        QCOMPARE(linha.count(QLatin1Char(';')), kCamposLinhaQrCliente);
        // Because of the trailing ';', split yields one extra empty element after the GUID.
        const QStringList partes = linha.split(QLatin1Char(';'));
        // value() returns an empty string for an index out of range. A missing field therefore
        // fails only when a non-empty value is expected.
        QCOMPARE(partes.value(campo - 1), esperado);
        // Index 22 is field 23, the GUID, which is unaffected by the column under test.
        QCOMPARE(partes.value(22), kGuid);
    }

    // The GUID is stored before the line exists, whichever dataset the caller is on (the form's or the list's).
    void clienteSemGuidGanhaUmGravado_data()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::newRow("formulário") << "tbCliente";
        QTest::newRow("listagem") << "qryCliente";
    }
    void clienteSemGuidGanhaUmGravado()
    {
        QFETCH(QString, conjunto);
        const int id = inserir({{QStringLiteral("NOME"), QStringLiteral("Caio Prado")}, {QStringLiteral("GUID_CLIENTE"), QVariant()}});
        // A second client makes the full list hold more than one row, so Locate has to move to the
        // right one.
        inserir({{QStringLiteral("NOME"), QStringLiteral("Dora Reis")}});
        DataSet* ds = dm().tbCliente;
        if (conjunto == QLatin1String("qryCliente")) {
            TodosOsClientes(dm());
            ds = dm().qryCliente;
            QVERIFY(ds->Locate(QStringLiteral("ID"), id));
        } else {
            AbrirCliente(dm(), id);
        }
        // The client starts with no GUID.
        QVERIFY(ds->FieldByName(QStringLiteral("GUID_CLIENTE")).isNull());
        const QString linha = LinhaQrCliente(*ds);
        const QString guid = linha.split(QLatin1Char(';')).value(22);
        // The GUID in the line is well formed and is the same one now stored in the row.
        VERIFICAR_GUID(guid);
        QCOMPARE(dm().zcFirebird->ValorUnico(QStringLiteral("SELECT guid_cliente FROM cliente WHERE id = :id"), {{QStringLiteral("id"), id}}).toString(),
                 guid);
        // The dataset is back in browse state, not left editing, and still sits on the same
        // client.
        QCOMPARE(ds->State(), EstadoDataSet::Navegacao);
        QCOMPARE(ds->FieldByName(QStringLiteral("ID")).asInteger(), id);
        // Asked again, the same client gives the same code.
        QCOMPARE(LinhaQrCliente(*ds), linha);
        QVERIFY2(m->msgs.mensagens.isEmpty(), qPrintable(TodasMensagens(m->msgs)));
    }

    void semLinha_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("texto");
        const QString semRegistro = QStringLiteral("Não existe registro selecionado para visualização!.");
        QTest::newRow("conjunto vazio") << "vazio" << "erro" << semRegistro;
        QTest::newRow("conjunto fechado") << "fechado" << "erro" << semRegistro;
        QTest::newRow("linha pendente") << "edicao" << "aviso" << QStringLiteral("Confirme ou cancele as alterações!");
    }
    void semLinha()
    {
        QFETCH(QString, caso);
        QFETCH(QString, tipo);
        QFETCH(QString, texto);
        const int id = inserir({{QStringLiteral("NOME"), QStringLiteral("Eva")}, {QStringLiteral("GUID_CLIENTE"), QVariant()}});
        DataSet* ds = dm().tbCliente;
        // id + 1000 was never inserted, so the dataset opens with no rows.
        if (caso == QLatin1String("vazio"))
            AbrirCliente(dm(), id + 1000);
        else if (caso == QLatin1String("fechado"))
            ds->Close();
        else {
            // An unposted change is left in the dataset, giving the "pending row" case.
            ds->Edit();
            ds->FieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("Eva Nova"));
        }
        // Each case gives an empty line and exactly one message of the expected type.
        QCOMPARE(LinhaQrCliente(*ds), QString());
        QCOMPARE(m->msgs.textos(tipo), QStringList{texto});
        QCOMPARE(m->msgs.mensagens.size(), 1);
        // Nothing was saved on the way.
        QVERIFY(dm().zcFirebird->ValorUnico(QStringLiteral("SELECT guid_cliente FROM cliente WHERE id = :id"), {{QStringLiteral("id"), id}}).isNull());
        QCOMPARE(dm().zcFirebird->ValorUnico(QStringLiteral("SELECT nome FROM cliente WHERE id = :id"), {{QStringLiteral("id"), id}}).toString(),
                 QStringLiteral("Eva"));
    }

    // The code holds the line's UTF-8 bytes after a byte-order mark, also when every character would fit
    // ISO-8859-1 (the app reads it as UTF-8 with BOM, never guesses).
    void codigoLidoDeVolta_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("observacoes");
        QTest::newRow("acentos") << QStringLiteral("Conceição Ávila") << QStringLiteral("Pagamento à vista; \"pontual\"");
        QTest::newRow("só ASCII") << QStringLiteral("Ana Lima") << QStringLiteral("nada");
        QTest::newRow("observações longas")
            << QStringLiteral("Ângela Müller") << QString(240, QLatin1Char('x')).replace(0, 12, QStringLiteral("Observação: "));
    }
    void codigoLidoDeVolta()
    {
        QFETCH(QString, nome);
        QFETCH(QString, observacoes);
        // The test needs the zbarimg tool, bound to zbar.
        EXIGIR_FERRAMENTA(zbar, "zbarimg");
        inserir({{QStringLiteral("NOME"), nome},
                 {QStringLiteral("OBSERVACOES"), observacoes},
                 {QStringLiteral("CIDADE"), QStringLiteral("São José dos Campos")},
                 {QStringLiteral("DATACADASTRO"), QDate(2023, 1, 2)}});
        const QString linha = LinhaQrCliente(*dm().tbCliente);
        // The line starts with the name, as field 1.
        QVERIFY(linha.startsWith(nome + QLatin1Char(';')));
        const QImage img = ImagemQrcode(linha);
        QVERIFY(!img.isNull());
        QCOMPARE(img.width(), img.height());
        // The quiet zone: four white modules around the code.
        for (int i = 0; i < img.width(); ++i)
            for (int k = 0; k < 4; ++k) {
                QCOMPARE(img.pixel(i, k), qRgb(255, 255, 255));
                QCOMPARE(img.pixel(k, i), qRgb(255, 255, 255));
            }
        // The first pixel past those four is black. One module is therefore one pixel in the
        // unscaled image, which is why lerQr enlarges it.
        QCOMPARE(img.pixel(4, 4), qRgb(0, 0, 0));   // corner of a finder pattern
        const QByteArray esperado = QByteArray("\xEF\xBB\xBF") + linha.toUtf8();
        // BytesQrcode is checked against the prefixed bytes directly, and the reader is then
        // checked on the same bytes.
        QCOMPARE(BytesQrcode(linha), esperado);
        QCOMPARE(lerQr(zbar, img), esperado);
    }

    void nadaParaCodificar()
    {
        // An empty line gives a null image, not a blank code.
        QVERIFY(ImagemQrcode(QString()).isNull());
        // Past what a QR code holds.
        QVERIFY(ImagemQrcode(QString(5000, QLatin1Char('x'))).isNull());
    }

    // The window enlarges the code by the rounded ratio, unless rounding up would crop modules.
    void escala_data()
    {
        QTest::addColumn<int>("largura");
        QTest::addColumn<int>("altura");
        QTest::addColumn<int>("lado");
        QTest::addColumn<int>("escala");
        // The ratio used is the smaller of width and height over the side. Here 330/37 ≈ 8.92
        // rounds to 9, and 9 × 37 = 333 exceeds 330 by only 3 pixels, so 9 stands.
        QTest::newRow("arredonda para cima dentro da zona branca") << 330 << 400 << 37 << 9;   // 8.9: 333 px, 3 over
        // 400/101 ≈ 3.96 and 250/101 ≈ 2.48. The smaller one rounds down to 2.
        QTest::newRow("arredonda para baixo") << 400 << 250 << 101 << 2;                       // 2.48
        // 2.57 would round to 3, but 3 × 101 = 303 is 43 pixels over, so the scale falls back to
        // 2.
        QTest::newRow("para cima cortaria módulos") << 260 << 260 << 101 << 2;                // 2.57: 303 px, 43 over
        QTest::newRow("exato") << 290 << 290 << 29 << 10;
        // An area smaller than the code still gives a scale of 1, never 0.
        QTest::newRow("área menor que o código") << 20 << 20 << 37 << 1;
        // A side of 0, meaning no image, gives a scale of 0.
        QTest::newRow("sem imagem") << 300 << 300 << 0 << 0;
    }
    void escala()
    {
        QFETCH(int, largura);
        QFETCH(int, altura);
        QFETCH(int, lado);
        QFETCH(int, escala);
        QCOMPARE(EscalaQrcode(largura, altura, lado), escala);
    }
};

QTEST_GUILESS_MAIN(TstQrCliente)
#include "tst_qrcliente.moc"
