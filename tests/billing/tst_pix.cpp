// The static Pix charge: keys of each kind accepted in the forms people type them and normalised, or refused
// with a reason; payloads field by field for amounts, accented and over-long names and cities, each CRC
// recomputed here and one payload against the Central Bank's published example; the settings that make an
// installment's charge; and the QR code of each payload read back by a real decoder.
#include "TesteUtil.h"
#include "billing/Pix.h"
#include "common/FuncoesQRCode.h"
#include "common/Inifile.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

// CRC16-CCITT (0x1021, start 0xFFFF) one bit at a time, written apart from the program's.
QString crcEsperado(const QString& semCrc)
{
    // Runs as a plain shift register, most significant bit first, with no reflection and no final
    // XOR. Each input bit is compared with the register's top bit before the shift, and the
    // polynomial is folded in when they differ. The payloads are plain ASCII after accents are
    // stripped, so toLatin1 loses nothing.
    unsigned crc = 0xFFFF;
    for (const char c : semCrc.toLatin1()) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool entra = (quint8(c) >> bit) & 1;
            const bool topo = crc & 0x8000;
            crc = (crc << 1) & 0xFFFF;
            if (entra != topo)
                crc ^= 0x1021;
        }
    }
    // Pads to four uppercase hex digits, so 0x1D3D gives "1D3D" and 0x00A1 gives "00A1", matching
    // the last four characters of a payload.
    return QStringLiteral("%1").arg(crc, 4, 16, QLatin1Char('0')).toUpper();
}

// Used as the transaction id. Without its hyphens it has 32 hex digits, and the payload keeps only
// the first 25 ("3f2b8c1e9d4a4b7e8f001a2b3").
const QString kGuid = QStringLiteral("3f2b8c1e-9d4a-4b7e-8f00-1a2b3c4d5e6f");

} // namespace

// Each slot named x is paired with x_data, which QtTest runs first to build the rows; the slot
// then runs once per row.
class TstPix : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void chaves_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("digitada");
        QTest::addColumn<QString>("normalizada");   // empty: refused
        // The enum values are stored as int because the column is declared int; chaves() casts
        // them back.
        const int cpf = int(TipoChavePix::Cpf), cnpj = int(TipoChavePix::Cnpj), email = int(TipoChavePix::Email),
                  fone = int(TipoChavePix::Telefone), alea = int(TipoChavePix::Aleatoria);
        QTest::newRow("cpf com pontos") << cpf << "529.982.247-25" << "52998224725";
        QTest::newRow("cpf só números e brancos") << cpf << " 52998224725 " << "52998224725";
        QTest::newRow("cpf dígito errado") << cpf << "529.982.247-24" << "";
        QTest::newRow("cpf todos iguais") << cpf << "111.111.111-11" << "";
        QTest::newRow("cpf curto") << cpf << "5299822472" << "";
        QTest::newRow("cpf com letra") << cpf << "529982247a5" << "";
        QTest::newRow("cpf vazio") << cpf << "  " << "";
        QTest::newRow("cnpj formatado") << cnpj << "11.222.333/0001-81" << "11222333000181";
        QTest::newRow("cnpj dígito errado") << cnpj << "11.222.333/0001-80" << "";
        QTest::newRow("cnpj zeros") << cnpj << "00.000.000/0000-00" << "";
        QTest::newRow("cnpj é um cpf") << cnpj << "52998224725" << "";
        QTest::newRow("email maiúsculas") << email << " Fulano.Tal@Exemplo.com.BR " << "fulano.tal@exemplo.com.br";
        QTest::newRow("email sem domínio com ponto") << email << "fulano@exemplo" << "";
        QTest::newRow("email com branco") << email << "fulano tal@exemplo.com" << "";
        QTest::newRow("email sem arroba") << email << "fulano.exemplo.com" << "";
        QTest::newRow("email acentuado") << email << "joão@exemplo.com" << "";
        const QString dominio = QStringLiteral("@exemplo.com.br");   // 15
        // The limit is 77 characters: 62 + 15 is accepted and 63 + 15 is refused. A 77-character
        // key plus the 18 characters of the GUI subfield and the 4 of its own ID and length makes
        // 99, the most a two-digit length can hold.
        QTest::newRow("email 77") << email << QString(62, QLatin1Char('a')) + dominio << QString(62, QLatin1Char('a')) + dominio;
        QTest::newRow("email 78") << email << QString(63, QLatin1Char('a')) + dominio << "";
        QTest::newRow("telefone digitado") << fone << "(11) 98765-4321" << "+5511987654321";
        QTest::newRow("telefone com +55") << fone << "+55 21 99876-5432" << "+5521998765432";
        QTest::newRow("telefone já normal") << fone << "+5511987654321" << "+5511987654321";
        QTest::newRow("telefone 55 sem +") << fone << "5511987654321" << "+5511987654321";
        // The leading 0 before the area code is dropped. The rows below accept only a valid area
        // code followed by nine digits starting with 9.
        QTest::newRow("telefone com zero do DDD") << fone << "011 98765-4321" << "+5511987654321";
        QTest::newRow("telefone estrangeiro") << fone << "+1 415 555 0100" << "";
        QTest::newRow("telefone DDD inexistente") << fone << "(20) 98765-4321" << "";
        QTest::newRow("telefone fixo") << fone << "(11) 3765-4321" << "";
        QTest::newRow("telefone 9 dígitos sem 9") << fone << "(11) 38765-4321" << "";
        QTest::newRow("telefone sem DDD") << fone << "98765-4321" << "";
        QTest::newRow("telefone com letra") << fone << "(11) 98765-432x" << "";
        // A random key must be a hyphenated version-4 UUID (third group starts with 4) whose
        // variant digit is 8 to b. The output is lowercased, so a456 passes and c456 fails.
        QTest::newRow("aleatória maiúsculas") << alea << "123E4567-E89B-42D3-A456-426614174000" << "123e4567-e89b-42d3-a456-426614174000";
        QTest::newRow("aleatória versão 1") << alea << "123e4567-e89b-12d3-a456-426614174000" << "";
        QTest::newRow("aleatória variante errada") << alea << "123e4567-e89b-42d3-c456-426614174000" << "";
        QTest::newRow("aleatória sem traços") << alea << "123e4567e89b42d3a456426614174000" << "";
    }
    void chaves()
    {
        QFETCH(int, tipo);
        QFETCH(QString, digitada);
        QFETCH(QString, normalizada);
        const ChavePix c = ValidarChavePix(TipoChavePix(tipo), digitada);
        // A refusal must give three things together: valida() is false, the key is emptied and the
        // error text is not blank.
        if (normalizada.isEmpty()) {
            QVERIFY2(!c.valida(), qPrintable(c.chave));
            QVERIFY(c.chave.isEmpty());
            QVERIFY(!c.erro.trimmed().isEmpty());
        } else {
            // On failure the error text is printed, so a wrong refusal shows its reason.
            QVERIFY2(c.valida(), qPrintable(c.erro));
            QCOMPARE(c.chave, normalizada);
            // A normalised key is accepted as it is and comes back the same.
            QCOMPARE(ValidarChavePix(TipoChavePix(tipo), c.chave).chave, normalizada);
        }
    }

    // Checks the round trip from type to text and back, with case ignored when the text is read.
    // Empty or unknown text yields an empty optional.
    void tiposDeChave()
    {
        for (const TipoChavePix t : {TipoChavePix::Cpf, TipoChavePix::Cnpj, TipoChavePix::Email, TipoChavePix::Telefone,
                                     TipoChavePix::Aleatoria}) {
            QCOMPARE(TipoChavePixDeTexto(TextoTipoChavePix(t)), std::optional<TipoChavePix>(t));
            QCOMPARE(TipoChavePixDeTexto(TextoTipoChavePix(t).toUpper()), std::optional<TipoChavePix>(t));
        }
        QCOMPARE(TextoTipoChavePix(TipoChavePix::Aleatoria), QStringLiteral("aleatoria"));
        QVERIFY(!TipoChavePixDeTexto(QString()));
        QVERIFY(!TipoChavePixDeTexto(QStringLiteral("pix")));
        // The captions are expected in this order.
        QCOMPARE(LegendasTiposChavePix(), (QStringList{"CPF", "CNPJ", "E-mail", "Telefone", "Chave aleatória"}));
    }

    // The full text before the CRC, written out here field by field.
    void payload_data()
    {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("recebedor");
        QTest::addColumn<QString>("cidade");
        QTest::addColumn<qint64>("centavos");
        QTest::addColumn<QString>("guid");
        QTest::addColumn<QString>("semCrc");
        // Each field is ID, two-digit length, then value. Here the 26 field is 41 long:
        // "0014br.gov.bcb.pix" (18) plus "0119" and the 19-character email (23). One cent is
        // written "0.01". With no guid the transaction id is "***".
        QTest::newRow("um centavo, sem cobrança")
            << "loja@exemplo.com.br" << "Loja" << "Recife" << qint64(1) << ""
            << "000201" "26410014br.gov.bcb.pix0119loja@exemplo.com.br" "52040000" "5303986" "54040.01" "5802BR"
               "5904Loja" "6006Recife" "62070503***" "6304";
        // Accents are stripped before the lengths are counted, so "José da Conceição Ltda" becomes
        // 22 characters. The 62 field is 29 long: "0525" plus the 25-digit id.
        QTest::newRow("oitenta reais, nome e cidade com acento")
            << "+5511987654321" << "José da Conceição Ltda" << "São Paulo" << qint64(8000) << kGuid
            << "000201" "26360014br.gov.bcb.pix0114+5511987654321" "52040000" "5303986" "540580.00" "5802BR"
               "5922Jose da Conceicao Ltda" "6009Sao Paulo" "62290525" "3f2b8c1e9d4a4b7e8f001a2b3" "6304";
        // The name is cut to 25 characters and the city to 15 ("Sao Jose dos Ca"). The "&" is
        // kept, and 123456 cents becomes "1234.56" (7 characters).
        QTest::newRow("mil e tanto, nome e cidade longos")
            << "52998224725" << "Ótica Visão & Óculos Especializados Ltda" << "São José dos Campos" << qint64(123456) << ""
            << "000201" "26330014br.gov.bcb.pix011152998224725" "52040000" "5303986" "54071234.56" "5802BR"
               "5925Otica Visao & Oculos Espe" "6015Sao Jose dos Ca" "62070503***" "6304";
        // With zero cents the 54 field is left out. Runs of blanks, including the non-breaking
        // space, collapse to one, and "º" becomes "o". Cutting the city to 15 gives "Itapecerica
        // da ", and its trailing blank is dropped, leaving 14 characters. The braces and hyphen
        // are removed from the guid but its case is kept, giving "ABCdef".
        QTest::newRow("sem valor, brancos a mais, corte num branco")
            << "123e4567-e89b-42d3-a456-426614174000" << "  Maria  da\u00a0  Silva nº 2 " << "Itapecerica da Serra" << qint64(0)
            << "{ABC-def}"
            << "000201" "26580014br.gov.bcb.pix0136123e4567-e89b-42d3-a456-426614174000" "52040000" "5303986" "5802BR"
               "5919Maria da Silva no 2" "6014Itapecerica da" "62100506ABCdef" "6304";
    }
    void payload()
    {
        QFETCH(QString, chave);
        QFETCH(QString, recebedor);
        QFETCH(QString, cidade);
        QFETCH(qint64, centavos);
        QFETCH(QString, guid);
        QFETCH(QString, semCrc);
        const QString p = PayloadPix({chave, recebedor, cidade, centavos, guid});
        // semCrc ends with "6304", the ID and length of the CRC field. The CRC therefore covers
        // that header, and only the four hex digits follow it.
        QCOMPARE(p.left(p.size() - 4), semCrc);
        QCOMPARE(p.right(4), crcEsperado(semCrc));
    }

    // Manual do BR Code (Banco Central do Brasil), static example.
    void exemploPublicado()
    {
        // Zero amount and empty guid, so the 54 field is left out and the id is "***".
        const QString p = PayloadPix({QStringLiteral("123e4567-e12b-12d1-a456-426655440000"), QStringLiteral("Fulano de Tal"),
                                      QStringLiteral("BRASILIA"), 0, QString()});
        QCOMPARE(p, QStringLiteral("00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR"
                                   "5913Fulano de Tal6008BRASILIA62070503***63041D3D"));
        QCOMPARE(Crc16Pix(QByteArrayLiteral("123456789")), quint16(0x29B1));   // the CCITT-FALSE check value
    }

    void payloadRecusado_data()
    {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("recebedor");
        QTest::addColumn<QString>("cidade");
        QTest::addColumn<qint64>("centavos");
        QTest::newRow("sem chave") << "" << "Loja" << "Recife" << qint64(100);
        QTest::newRow("nome sem letra latina") << "52998224725" << "商店" << "Recife" << qint64(100);
        QTest::newRow("cidade em branco") << "52998224725" << "Loja" << "   " << qint64(100);
        // Every row here must make PayloadPix return an empty string instead of a partial payload.
        QTest::newRow("valor negativo") << "52998224725" << "Loja" << "Recife" << qint64(-1);
        // 1000000000000 cents is "10000000000.00", which is 14 characters.
        QTest::newRow("valor de 14 caracteres") << "52998224725" << "Loja" << "Recife" << qint64(1000000000000LL);
        // 18 + 4 + 78 = 100, which does not fit a two-digit length.
        QTest::newRow("chave longa demais") << QString(78, QLatin1Char('a')) << "Loja" << "Recife" << qint64(100);
    }
    void payloadRecusado()
    {
        QFETCH(QString, chave);
        QFETCH(QString, recebedor);
        QFETCH(QString, cidade);
        QFETCH(qint64, centavos);
        QCOMPARE(PayloadPix({chave, recebedor, cidade, centavos, kGuid}), QString());
    }

    void parcelaPelasConfiguracoes_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("recebedor");
        QTest::addColumn<QString>("cidade");
        QTest::addColumn<QString>("contem");   // empty: no charge
        // contem is the key subfield with its ID and length. Here the typed phone number must show
        // up normalised.
        QTest::newRow("telefone como digitado à mão") << "telefone" << "(11) 98765-4321" << "Loja" << "Recife" << "0114+5511987654321";
        QTest::newRow("tipo em maiúsculas") << "CPF" << "52998224725" << "Loja" << "Recife" << "011152998224725";
        QTest::newRow("nada configurado") << "" << "" << "" << "" << "";
        // Each row from here must give no charge: a bad check digit, an unknown type, a key that
        // fails its type, or a missing name or city.
        QTest::newRow("chave inválida") << "cpf" << "52998224724" << "Loja" << "Recife" << "";
        QTest::newRow("tipo desconhecido") << "pix" << "52998224725" << "Loja" << "Recife" << "";
        QTest::newRow("chave de outro tipo") << "email" << "52998224725" << "Loja" << "Recife" << "";
        QTest::newRow("sem recebedor") << "cpf" << "52998224725" << "" << "Recife" << "";
        QTest::newRow("sem cidade") << "cpf" << "52998224725" << "Loja" << "" << "";
    }
    void parcelaPelasConfiguracoes()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, chave);
        QFETCH(QString, recebedor);
        QFETCH(QString, cidade);
        QFETCH(QString, contem);
        // Each row gets its own PastaTeste, which must be valid before any settings are written.
        PastaTeste pasta;
        QVERIFY(pasta.valida());
        // With both type and key empty nothing is written, so "nada configurado" reads settings
        // that were never saved.
        if (!tipo.isEmpty() || !chave.isEmpty())
            GravarConfiguracaoPix({chave, tipo, recebedor, cidade});
        // 8000 cents must show up as "80.00" in the 54 field, checked below.
        const QString p = PixDaParcela(8000, kGuid);
        if (contem.isEmpty()) {
            QCOMPARE(p, QString());
            return;
        }
        // The 26 field's length is the 18-character GUI subfield plus contem. For example,
        // "0114+5511987654321" is 18 characters, so the field begins "2636".
        QVERIFY2(p.contains(QStringLiteral("26%1").arg(18 + contem.size(), 2, 10, QLatin1Char('0')) + QStringLiteral("0014br.gov.bcb.pix") + contem),
                 qPrintable(p));
        QVERIFY(p.contains(QStringLiteral("540580.00")));
        // TxidPix must give the 25-character id, since the length is fixed at "25" here.
        QVERIFY(p.contains(QStringLiteral("0525") + TxidPix(kGuid)));
        QCOMPARE(p.right(4), crcEsperado(p.left(p.size() - 4)));
        // What was stored is left as the user typed it.
        QCOMPARE(LerConfiguracaoPix().chave, chave);
    }

    // Reuses the payload rows. The semCrc column is simply not fetched here.
    void qrCodeLidoDeVolta_data() { payload_data(); }
    void qrCodeLidoDeVolta()
    {
        const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
        // Without the decoder the test is skipped, not failed.
        if (zbar.isEmpty())
            QSKIP("zbarimg (zbar-tools) not installed");
        QFETCH(QString, chave);
        QFETCH(QString, recebedor);
        QFETCH(QString, cidade);
        QFETCH(qint64, centavos);
        QFETCH(QString, guid);
        const QString p = PayloadPix({chave, recebedor, cidade, centavos, guid});
        QVERIFY(!p.isEmpty());
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("pix.png"));
        // Draws a 400×400 image and saves it as PNG. A failed save fails the row before the
        // decoder runs.
        QVERIFY(DesenhaQRCode(400, 400, p).save(png));
        QProcess z;
        // --raw prints only the decoded text and -q silences the status lines, so stdout should be
        // the payload alone.
        z.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), png});
        // Waits up to 30 seconds, so a hung decoder fails the row instead of blocking the run.
        QVERIFY(z.waitForFinished(30000));
        QCOMPARE(z.exitCode(), 0);
        QByteArray lido = z.readAllStandardOutput();
        // The decoder ends its output with a newline, which is not part of the payload.
        if (lido.endsWith('\n'))
            lido.chop(1);
        QCOMPARE(QString::fromLatin1(lido), p);
    }
};

QTEST_GUILESS_MAIN(TstPix)
#include "tst_pix.moc"
