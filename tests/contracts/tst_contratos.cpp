// Contract templates and clauses over a real Firebird store: clause numbers (highest + 1, never a repeat
// after a deletion), numbers edited to a duplicate, "Nova" on a template still being typed, the template
// delete that takes its clauses or nothing at all, texts brought to Latin-1 before a save, the [Contrato]
// settings, and the five values a client's AVATARFILE remembers for the next contract.
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "clients/Cadastro.h"
#include "common/FuncoesTexto.h"
#include "common/Inifile.h"
#include "contracts/Contratos.h"
#include "contracts/EmissaoContrato.h"

#include <QLocale>
#include <QtTest>

namespace {
// Section of the settings file that configuracao and opcoes write with GravarIni and read back
// with LerIni under kFenlor.
const QString kSecao = QStringLiteral("Contrato");
} // namespace

// Each test function, and each of its data rows, gets a fresh Lojas from init that cleanup drops,
// so no row sees another's templates, clients or settings. Messages the code shows land in
// m->msgs, and questions take their answers from m->msgs.respostas, where 1 means yes.
class TstContratos : public QObject {
    Q_OBJECT
    std::unique_ptr<Lojas> m;

    // Valid only between init and cleanup, because cleanup resets m.
    TdmCliente& dm() { return *m->fb; }
    // Used to read and change the store directly, bypassing the screen's data sets, so the checks
    // see what was really saved.
    Conexao& con() { return *m->fb->zcFirebird; }
    // Reads the single value of the query as an int. This suits the COUNT(*) checks; anything that
    // doesn't convert gives 0.
    int contar(const QString& sql, const Parametros& p = {}) { return con().ValorUnico(sql, p).toInt(); }

    // A stored template with `n` clauses numbered 1..n; current in tbContrato afterwards.
    QVariant contratoSalvo(const QString& titulo, int n)
    {
        // The template is confirmed before any clause is added, because a clause needs its
        // template's row.
        CadastroContratos cad(dm());
        cad.NovoContrato();
        dm().tbContrato->FieldByName(QStringLiteral("TITULO")).setValue(titulo);
        cad.ConfirmarContrato();
        for (int i = 1; i <= n; ++i) {
            // The test never sets NUMERO, so the cadastro numbers the clauses itself, and they
            // come out 1..n.
            cad.NovaClausula();
            dm().tbClausula->FieldByName(QStringLiteral("TITULOITEM")).setValue(titulo + QStringLiteral(" %1").arg(i));
            cad.ConfirmarClausula();
        }
        // After the last confirm, tbContrato is still on the template just saved, so its ID is the
        // one returned.
        return dm().tbContrato->FieldByName(QStringLiteral("ID")).value();
    }
    // "NUMERO:TITULOITEM" of the template's clauses in print order.
    QString clausulas(const QVariant& id)
    {
        // An empty list joins to an empty string, which is what excluirContrato expects for a
        // deleted template. Example: "1:C1 3:C3".
        QStringList r;
        for (const ClausulaContrato& c : LerClausulas(con(), id))
            r << QStringLiteral("%1:%2").arg(c.numero).arg(c.titulo);
        return r.join(QLatin1Char(' '));
    }

private Q_SLOTS:
    void init()
    {
        // VERIFICAR_INICIO stops the test, reporting the collected messages, unless both stores
        // opened (okFb and okSq).
        m = std::make_unique<Lojas>();
        VERIFICAR_INICIO(m->okFb && m->okSq, m->msgs);
    }
    void cleanup() { m.reset(); }

    // Steps: "+" a new clause titled C<k> (k counts the clauses made), "-n" deletes the clause numbered n,
    // "k=j" gives clause C<k> the number j. Another template's clauses never count.
    void numeracao_data()
    {
        // Traces with highest + 1 numbering: in "+ + + -3 +" the highest left is 2, so C4 gets 3
        // again. In "+ + 2=10 +" the highest is 10, so C3 gets 11.
        QTest::addColumn<QString>("passos");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("three new") << "+ + +" << "1:C1 2:C2 3:C3";
        QTest::newRow("middle deleted, one more") << "+ + + -2 +" << "1:C1 3:C3 4:C4";
        QTest::newRow("last deleted, one more") << "+ + + -3 +" << "1:C1 2:C2 3:C4";
        // Equal numbers are allowed, and the edited C3 keeps its place after C1 (made order),
        // ahead of C2. In the next row the highest is still 2, so C4 gets 3.
        QTest::newRow("edited to a duplicate: made order") << "+ + + 3=1" << "1:C1 1:C3 2:C2";
        QTest::newRow("duplicate, then one more") << "+ + + 3=1 +" << "1:C1 1:C3 2:C2 3:C4";
        QTest::newRow("edited higher, then one more") << "+ + 2=10 +" << "1:C1 10:C2 11:C3";
    }
    void numeracao()
    {
        QFETCH(QString, passos);
        QFETCH(QString, esperado);
        // The other template's five clauses go up to 5, so they would show if numbering looked
        // past the current template. The check after the steps also proves they survive.
        contratoSalvo(QStringLiteral("Outro"), 5);
        // Made last, so tbContrato is on this template and the steps' clauses belong to it.
        const QVariant id = contratoSalvo(QStringLiteral("Modelo"), 0);
        CadastroContratos cad(dm());
        DataSet* cl = dm().tbClausula;
        int feitas = 0;
        // Ten yes answers are queued, so each deletion's confirmation question is accepted and
        // ExcluirClausula must return true.
        m->msgs.respostas = QVector<int>(10, 1);
        for (const QString& p : passos.split(QLatin1Char(' '))) {
            if (p == QLatin1String("+")) {
                QVERIFY(cad.NovaClausula());
                cl->FieldByName(QStringLiteral("TITULOITEM")).setValue(QStringLiteral("C%1").arg(++feitas));
                cad.ConfirmarClausula();
            } else if (p.startsWith(QLatin1Char('-'))) {
                // Locate makes the clause with that number current, so the delete acts on it.
                QVERIFY(cl->Locate(QStringLiteral("NUMERO"), p.mid(1).toInt()));
                QVERIFY(cad.ExcluirClausula());
            } else {
                const QStringList nj = p.split(QLatin1Char('='));
                // The clause is found by its title C<k>, since its number may already be a
                // duplicate.
                QVERIFY(cl->Locate(QStringLiteral("TITULOITEM"), QStringLiteral("C%1").arg(nj[0])));
                cl->Edit();
                cl->FieldByName(QStringLiteral("NUMERO")).setValue(nj[1].toInt());
                cad.ConfirmarClausula();
            }
        }
        QCOMPARE(clausulas(id), esperado);
        QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM CLAUSULA WHERE IDCONTRATO <> :ID"), {{"ID", id}}), 5);
        // A duplicate number is saved without any error message.
        QCOMPARE(m->msgs.textos(QStringLiteral("erro")), QStringList());
    }

    // The clause needs its template's row (INTEG_36): "Nova" saves a template still being typed first.
    void novaClausulaSalvaContratoPendente()
    {
        CadastroContratos cad(dm());
        cad.NovoContrato();
        dm().tbContrato->FieldByName(QStringLiteral("TITULO")).setValue(s("Locação de equipamento"));
        // NovaClausula is called while the template is still in insert, with its title typed but
        // not confirmed.
        QVERIFY(cad.NovaClausula());
        // The template was posted by NovaClausula itself, and the next lines show its row is in
        // the store.
        QVERIFY(!dm().tbContrato->EmEdicao());
        const QVariant id = dm().tbContrato->FieldByName(QStringLiteral("ID")).value();
        QCOMPARE(con().ValorUnico(QStringLiteral("SELECT TITULO FROM CONTRATO WHERE ID = :ID"), {{"ID", id}}).toString(),
                 s("Locação de equipamento"));
        dm().tbClausula->FieldByName(QStringLiteral("TITULOITEM")).setValue(QStringLiteral("DO OBJETO"));
        cad.ConfirmarClausula();
        // The template's first clause is numbered 1.
        QCOMPARE(clausulas(id), QStringLiteral("1:DO OBJETO"));
    }

    void novaClausulaSemTitulo_data()
    {
        // A title of blanks only is treated like an empty one.
        QTest::addColumn<QString>("titulo");   // "-": no template at all
        QTest::newRow("no template") << "-";
        QTest::newRow("new template, no title") << "";
        QTest::newRow("blanks only") << "   ";
    }
    void novaClausulaSemTitulo()
    {
        QFETCH(QString, titulo);
        CadastroContratos cad(dm());
        // With "-", NovoContrato is skipped, so there is no template row at all.
        if (titulo != QLatin1String("-")) {
            cad.NovoContrato();
            dm().tbContrato->FieldByName(QStringLiteral("TITULO")).setValue(titulo);
        }
        QVERIFY(!cad.NovaClausula());
        // Exactly one error, the same text in all three cases.
        QCOMPARE(m->msgs.textos(QStringLiteral("erro")),
                 QStringList{s("TÍTULO DO CONTRATO INEXISTENTE !\rÉ necessário cadastrar ou selecionar um contrato antes "
                               "de incluir as cláusulas.")});
        QVERIFY(!dm().tbClausula->EmEdicao());
        QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM CONTRATO")), 0);
        QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM CLAUSULA")), 0);
    }

    // Template and clauses go together or stay together; another template is never touched.
    void excluirContrato_data()
    {
        QTest::addColumn<bool>("sim");
        QTest::addColumn<bool>("gatilhoFalha");
        QTest::addColumn<bool>("excluido");
        QTest::newRow("confirmed") << true << false << true;
        QTest::newRow("declined") << false << false << false;
        QTest::newRow("the template's delete fails after its clauses went") << true << true << false;
    }
    void excluirContrato()
    {
        QFETCH(bool, sim);
        QFETCH(bool, gatilhoFalha);
        QFETCH(bool, excluido);
        // The trigger raises an exception before any delete on CONTRATO. The row name says the
        // clauses go first, so this makes the failure come after them.
        if (gatilhoFalha) {
            con().Executar(QStringLiteral("CREATE EXCEPTION E_CONTRATO_PRESO 'contrato preso'"));
            con().Executar(QStringLiteral("CREATE TRIGGER CONTRATO_BD FOR CONTRATO ACTIVE BEFORE DELETE POSITION 0 AS "
                                          "BEGIN EXCEPTION E_CONTRATO_PRESO; END"));
        }
        const QVariant outro = contratoSalvo(QStringLiteral("Outro"), 2);
        const QVariant id = contratoSalvo(QStringLiteral("Modelo"), 3);
        CadastroContratos cad(dm());
        // The one answer to the confirmation question: 1 confirms, 0 declines.
        m->msgs.respostas = {sim ? 1 : 0};
        bool falhou = false;
        // ExcluirContrato either returns whether it deleted or throws ErroBanco. Only the trigger
        // row expects the throw.
        try {
            QCOMPARE(cad.ExcluirContrato(), excluido);
        } catch (const ErroBanco& e) {
            falhou = true;
            // The message starts with the statement that the clauses were kept and carries the
            // database's own text.
            QVERIFY2(e.mensagem.startsWith(s("O contrato não foi excluído; suas cláusulas foram mantidas.")), qPrintable(e.mensagem));
            QVERIFY2(e.mensagem.contains(QStringLiteral("contrato preso")), qPrintable(e.mensagem));
        }
        QCOMPARE(falhou, gatilhoFalha);
        QCOMPARE(m->msgs.textos(QStringLiteral("pergunta")), QStringList{s("Confirma a exclusão do contrato e suas cláusulas?")});
        QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM CONTRATO WHERE ID = :ID"), {{"ID", id}}), excluido ? 0 : 1);
        // When the delete fails after the clauses, all three are still there: template and clauses
        // go together or not at all.
        QCOMPARE(clausulas(id), excluido ? QString() : QStringLiteral("1:Modelo 1 2:Modelo 2 3:Modelo 3"));
        QCOMPARE(clausulas(outro), QStringLiteral("1:Outro 1 2:Outro 2"));
        // The screen's sets say the same as the store.
        QCOMPARE(dm().tbContrato->RecordCount(), excluido ? 1 : 2);
        if (!excluido) {
            QCOMPARE(dm().tbContrato->FieldByName(QStringLiteral("ID")).value().toInt(), id.toInt());
            QCOMPARE(dm().tbClausula->RecordCount(), 3);
        }
    }

    void paraLatin1_data()
    {
        QTest::addColumn<QString>("texto");
        // Characters refused here even though Latin-1 has them; esperado is empty whenever
        // something is refused.
        QTest::addColumn<QString>("proibidos");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<QString>("recusado");
        QTest::newRow("curly quotes") << s("“Contrato” e ‘termo’") << "" << s("\"Contrato\" e 'termo'") << "";
        QTest::newRow("dashes and minus") << s("a – b — c − d") << "" << "a - b - c - d" << "";
        QTest::newRow("ellipsis") << s("e assim por diante…") << "" << "e assim por diante..." << "";
        QTest::newRow("bullets") << s("• um\n◦ dois") << "" << "- um\n- dois" << "";
        // The thin space becomes a plain space, while the zero-width space and U+FEFF are dropped,
        // giving "a bc".
        QTest::newRow("odd spaces and zero width") << s("a\u2009b\u200Bc\uFEFF") << "" << "a bc" << "";
        QTest::newRow("Latin-1 as is") << s("Ação ÇÃO ñ ü ß ÿ º ª § ½ \u00A0 «»") << "" << s("Ação ÇÃO ñ ü ß ÿ º ª § ½ \u00A0 «»") << "";
        // The surrogate pair is reported as the whole character, not as half of it.
        QTest::newRow("emoji, a surrogate pair") << s("ok 😀 fim") << "" << "" << s("😀");
        QTest::newRow("euro sign") << s("€ 10") << "" << "" << s("€");
        QTest::newRow("a forbidden bar") << "obj|valor" << "|" << "" << "|";
        QTest::newRow("bar where allowed") << "obj|valor" << "" << "obj|valor" << "";
        // One refused character empties the whole result, even after another was already
        // converted.
        QTest::newRow("refused after a converted one") << s("“x” 中") << "" << "" << s("中");
    }
    void paraLatin1()
    {
        QFETCH(QString, texto);
        QFETCH(QString, proibidos);
        QFETCH(QString, esperado);
        QFETCH(QString, recusado);
        const TextoLatin1 r = ParaLatin1(texto, proibidos);
        QCOMPARE(r.recusado, recusado);
        // valido() is true exactly when no character was refused.
        QCOMPARE(r.valido(), recusado.isEmpty());
        QCOMPARE(r.texto, esperado);
    }

    void mensagemRecusado()
    {
        // The message gives the full code point in upper-case hex, so the emoji shows as U+1F600
        // rather than as its surrogates.
        QCOMPARE(MensagemCaractereRecusado(s("😀")), s("O caractere \"😀\" (U+1F600) não é aceito neste campo."));
        QCOMPARE(MensagemCaractereRecusado(s("€")), s("O caractere \"€\" (U+20AC) não é aceito neste campo."));
    }

    // What reaches Firebird is ISO8859_1 (an emoji would fail the save there): converted, or refused by name
    // with the row left in edit and the store untouched.
    void textosAoConfirmar_data()
    {
        QTest::addColumn<QString>("abertura");
        QTest::addColumn<QString>("clausula");
        QTest::addColumn<QString>("gravadaAbertura");
        QTest::addColumn<QString>("gravadaClausula");
        QTest::addColumn<QString>("erro");
        QTest::newRow("pasted typography") << s("“Partes” – acordo…") << s("• pagar\n• entregar")
                                           << s("\"Partes\" - acordo...") << s("- pagar\n- entregar") << "";
        QTest::newRow("emoji in the opening text") << s("Acordo 😀") << s("texto") << s("inicial") << "" << s("😀");
        QTest::newRow("emoji in the clause") << s("Acordo") << s("pagar 🙂") << s("Acordo") << "" << s("🙂");
    }
    void textosAoConfirmar()
    {
        QFETCH(QString, abertura);
        QFETCH(QString, clausula);
        QFETCH(QString, gravadaAbertura);
        QFETCH(QString, gravadaClausula);
        QFETCH(QString, erro);
        const QVariant id = contratoSalvo(QStringLiteral("Modelo"), 0);
        // The opening text is set in the store and the set refreshed, so a refused save can be
        // seen to leave 'inicial'.
        con().Executar(QStringLiteral("UPDATE CONTRATO SET TEXTOABERTURA = 'inicial' WHERE ID = :ID"), {{"ID", id}});
        dm().tbContrato->Refresh();
        CadastroContratos cad(dm());
        DataSet* k = dm().tbContrato;
        k->Edit();
        k->FieldByName(QStringLiteral("TEXTOABERTURA")).setValue(abertura);
        // A refusal throws Abortar out of the confirm. If the template is refused, NovaClausula is
        // never reached, so no clause exists.
        bool recusou = false;
        try {
            cad.ConfirmarContrato();
            QVERIFY(cad.NovaClausula());
            dm().tbClausula->FieldByName(QStringLiteral("TEXTO")).setValue(clausula);
            cad.ConfirmarClausula();
        } catch (const Abortar&) {
            recusou = true;
        }
        QCOMPARE(recusou, !erro.isEmpty());
        QCOMPARE(con().ValorUnico(QStringLiteral("SELECT TEXTOABERTURA FROM CONTRATO WHERE ID = :ID"), {{"ID", id}}).toString(),
                 gravadaAbertura);
        const QVector<ClausulaContrato> cls = LerClausulas(con(), id);
        // The template may have no clause at all, and that compares as an empty text.
        QCOMPARE(cls.isEmpty() ? QString() : cls.first().texto, gravadaClausula);
        if (!erro.isEmpty()) {
            QCOMPARE(m->msgs.textos(QStringLiteral("erro")), QStringList{MensagemCaractereRecusado(erro)});
            // The refused row stays in edit so the user can correct it: the template or the
            // clause, whichever was being confirmed.
            QVERIFY(k->EmEdicao() || dm().tbClausula->EmEdicao());
        }
    }

    void configuracao_data()
    {
        // Accepted values are whole numbers 7 to 12. Anything else, or a missing key, reads as 8.
        QTest::addColumn<QString>("fonte");        // "-": the key is missing
        QTest::addColumn<int>("lida");
        QTest::addColumn<QString>("noArquivo");
        QTest::newRow("missing") << "-" << 8 << "8";
        QTest::newRow("not a number") << "abc" << 8 << "8";
        QTest::newRow("too large") << "20" << 8 << "8";
        QTest::newRow("too small") << "6" << 8 << "8";
        QTest::newRow("not whole") << "9.5" << 8 << "8";
        QTest::newRow("smallest") << "7" << 7 << "7";
        QTest::newRow("largest") << "12" << 12 << "12";
    }
    void configuracao()
    {
        QFETCH(QString, fonte);
        QFETCH(int, lida);
        QFETCH(QString, noArquivo);
        if (fonte != QLatin1String("-"))
            GravarIni(kFenlor, kSecao, QStringLiteral("TamanhoFonte"), fonte);
        QCOMPARE(LerConfiguracaoContrato().tamanhoFonte, lida);
        // Reading writes the value it settled on back to the file, so after a bad or missing key
        // the file holds 8.
        QCOMPARE(LerIni(kFenlor, kSecao, QStringLiteral("TamanhoFonte")), noArquivo);
    }

    void opcoes_data()
    {
        QTest::addColumn<QString>("antes");          // ImprimirContratante as stored
        // The first argument of GravarOpcoesContrato is nullopt for -1, leaving
        // ImprimirContratante as stored. The second always sets ImprimirTestemunha.
        QTest::addColumn<int>("escolha");           // -1 neither option, 0 the name, 1 "CONTRATANTE"
        QTest::addColumn<QString>("depois");
        QTest::addColumn<bool>("contratanteLido");
        QTest::newRow("neither keeps 1") << "1" << -1 << "1" << true;
        // A missing key stays missing, and it reads as no contratante in the signature and an
        // empty optional.
        QTest::newRow("neither keeps missing") << "" << -1 << "" << false;
        QTest::newRow("name") << "1" << 0 << "0" << false;
        QTest::newRow("term") << "0" << 1 << "1" << true;
    }
    void opcoes()
    {
        QFETCH(QString, antes);
        QFETCH(int, escolha);
        QFETCH(QString, depois);
        QFETCH(bool, contratanteLido);
        if (!antes.isEmpty())
            GravarIni(kFenlor, kSecao, QStringLiteral("ImprimirContratante"), antes);
        GravarOpcoesContrato(escolha < 0 ? std::nullopt : std::optional<bool>(escolha == 1), escolha == 1);
        QCOMPARE(LerIni(kFenlor, kSecao, QStringLiteral("ImprimirContratante")), depois);
        QCOMPARE(LerIni(kFenlor, kSecao, QStringLiteral("ImprimirTestemunha")), escolha == 1 ? QStringLiteral("1") : QStringLiteral("0"));
        const ConfiguracaoContrato cfg = LerConfiguracaoContrato();
        QCOMPARE(cfg.contratanteNaAssinatura(), contratanteLido);
        QCOMPARE(cfg.imprimirContratante.has_value(), !depois.isEmpty());
        QCOMPARE(cfg.ocultarTestemunhas, escolha == 1);
    }

    // The five values as the dialog opens with them: what reads is taken, the rest stays as it was (today's
    // date, empty texts).
    void lerValores_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("objeto");
        // Stored value in cents: "1500,5" reads as 150050.
        QTest::addColumn<qint64>("valor");
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QString>("validade");
        QTest::addColumn<QString>("condicoes");
        // "hoje" is the default date the test supplies in padrao, not the real date.
        const QDate hoje(2025, 6, 15), marco(2025, 3, 1);
        QTest::newRow("empty") << "" << "" << qint64(0) << hoje << "" << "";
        QTest::newRow("five parts") << s("Consultoria mensal|1500,5|01/03/2025|12 meses|Boleto até o dia 10")
                                    << "Consultoria mensal" << qint64(150050) << marco << "12 meses" << s("Boleto até o dia 10");
        QTest::newRow("three parts") << "Consultoria|1500,5|01/03/2025" << "Consultoria" << qint64(150050) << marco << "" << "";
        // Per these rows, a sixth part is joined back with "/": into the object when the third
        // part is the value, otherwise into the conditions.
        QTest::newRow("six parts, a bar in the object") << "Consultoria|mensal|1500,5|01/03/2025|12 meses|Boleto"
                                                        << "Consultoria/mensal" << qint64(150050) << marco << "12 meses" << "Boleto";
        QTest::newRow("six parts, a bar in the conditions") << "Consultoria|1500,5|01/03/2025|12 meses|Boleto|Pix"
                                                            << "Consultoria" << qint64(150050) << marco << "12 meses" << "Boleto/Pix";
        // Neither b nor c reads as a value or a date, so value and date keep their defaults and
        // the extra bar ends up in the conditions.
        QTest::newRow("six parts, nothing reads") << "a|b|c|d|e|f" << "a" << qint64(0) << hoje << "d" << "e/f";
        QTest::newRow("one word") << "abc" << "abc" << qint64(0) << hoje << "" << "";
        QTest::newRow("value not a number") << "Obra|abc|01/03/2025|v|c" << "Obra" << qint64(0) << marco << "v" << "c";
        QTest::newRow("date not a day") << "Obra|10|31/02/2025|v|c" << "Obra" << qint64(1000) << hoje << "v" << "c";
        QTest::newRow("empty date") << "Obra|10||v|c" << "Obra" << qint64(1000) << hoje << "v" << "c";
        // Grouped thousands and a decimal point both read as 1500.50, or 150050 cents.
        QTest::newRow("value grouped") << "Obra|1.500,50|01/03/2025|v|c" << "Obra" << qint64(150050) << marco << "v" << "c";
        QTest::newRow("value with a point") << "Obra|1500.5|01/03/2025|v|c" << "Obra" << qint64(150050) << marco << "v" << "c";
        // A negative value reads as 0, while the rest of the row is still taken.
        QTest::newRow("negative value") << "Obra|-5|01/03/2025|v|c" << "Obra" << qint64(0) << marco << "v" << "c";
    }
    void lerValores()
    {
        QFETCH(QString, texto);
        QFETCH(QString, objeto);
        QFETCH(qint64, valor);
        QFETCH(QDate, inicio);
        QFETCH(QString, validade);
        QFETCH(QString, condicoes);
        ValoresContrato padrao;
        // Only the date gets a default; the other fields keep ValoresContrato's own, empty or 0.
        padrao.inicio = QDate(2025, 6, 15);
        const ValoresContrato v = LerValoresContrato(texto, padrao);
        QCOMPARE(v.objeto, objeto);
        QCOMPARE(v.valor, valor);
        QCOMPARE(v.inicio, inicio);
        QCOMPARE(v.validade, validade);
        QCOMPARE(v.condicoes, condicoes);
    }

    // The stored form is the same under any locale, and reads back as it was written.
    void comporValores_data()
    {
        QTest::addColumn<QString>("localidade");
        QTest::addColumn<qint64>("valor");
        QTest::addColumn<QString>("objeto");
        QTest::addColumn<QString>("esperado");
        const QString resto = s("|01/03/2025|12 meses|Boleto até o dia 10");
        for (const char* loc : {"pt_BR", "en_US", "de_DE"}) {
            const QString l = QLatin1String(loc);
            // The stored value uses a comma, no grouping and no trailing zeros, whatever the
            // locale: 150050 gives "1500,5", 150000 gives "1500" and 5 gives "0,05".
            QTest::addRow("%s 1500,5", loc) << l << qint64(150050) << "Consultoria mensal" << s("Consultoria mensal|1500,5") + resto;
            QTest::addRow("%s whole", loc) << l << qint64(150000) << "Obra" << s("Obra|1500") + resto;
            QTest::addRow("%s cents", loc) << l << qint64(5) << "Obra" << s("Obra|0,05") + resto;
            QTest::addRow("%s two decimals", loc) << l << qint64(123456789) << "Obra" << s("Obra|1234567,89") + resto;
        }
        // A bar in the object would split the fields, so it is stored as "/".
        QTest::newRow("a bar kept out") << "pt_BR" << qint64(0) << "a|b" << s("a/b|0") + resto;
    }
    void comporValores()
    {
        QFETCH(QString, localidade);
        QFETCH(qint64, valor);
        QFETCH(QString, objeto);
        QFETCH(QString, esperado);
        // The default locale is restored before the QCOMPAREs, since a failed one returns at once
        // and would leave the changed locale to later tests.
        const QLocale antes;
        QLocale::setDefault(QLocale(localidade));
        const ValoresContrato v{objeto, valor, QDate(2025, 3, 1), QStringLiteral("12 meses"), s("Boleto até o dia 10")};
        const QString t = ComporValoresContrato(v);
        // Read back with empty defaults, so the round trip proves each field was written in a
        // readable form.
        const ValoresContrato lido = LerValoresContrato(t, {});
        QLocale::setDefault(antes);
        QCOMPARE(t, esperado);
        QCOMPARE(lido.valor, valor);
        QCOMPARE(lido.inicio, v.inicio);
        QCOMPARE(lido.condicoes, v.condicoes);
    }

    // The values go into the client's row; a save the client's rule refuses keeps nothing and says so.
    void guardarValores_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("guardado");
        QTest::newRow("saved") << "Ana Souza" << true;
        // The leading blank makes the client's rule refuse the save, as the row name says.
        QTest::newRow("the client rule refuses the save") << " Ana Souza" << false;
    }
    void guardarValores()
    {
        QFETCH(QString, nome);
        QFETCH(bool, guardado);
        const QVariant id = m->clienteSalvo(kFb, QStringLiteral("Ana Souza"));
        // Written straight to the store, bypassing the rule, and AVATARFILE is marked 'antes' so a
        // refused save can be seen to keep it.
        con().Executar(QStringLiteral("UPDATE CLIENTE SET NOME = :N, AVATARFILE = 'antes' WHERE ID = :ID"), {{"N", nome}, {"ID", id}});
        AbrirDadosCadastro(dm(), id);
        DataSet* c = dm().tbCliente;
        QCOMPARE(c->FieldByName(QStringLiteral("NOME")).asString(), nome);
        const ValoresContrato v{QStringLiteral("Obra"), 150050, QDate(2025, 3, 1), QStringLiteral("6 meses"), QStringLiteral("Pix")};
        // GuardarValoresContrato returns whether the row was saved. Either way the client row must
        // not be left in edit.
        QCOMPARE(GuardarValoresContrato(*c, v), guardado);
        QVERIFY(!c->EmEdicao());
        QCOMPARE(con().ValorUnico(QStringLiteral("SELECT AVATARFILE FROM CLIENTE WHERE ID = :ID"), {{"ID", id}}).toString(),
                 guardado ? QStringLiteral("Obra|1500,5|01/03/2025|6 meses|Pix") : QStringLiteral("antes"));
        const QStringList erros = m->msgs.textos(QStringLiteral("erro"));
        QCOMPARE(erros.contains(s("Os valores do contrato não foram guardados no cadastro do cliente.")), !guardado);
        if (!guardado)
            QCOMPARE(erros.size(), 2);   // the rule's reason, then ours
    }
};

// Qt Test runs each slot in turn, with init before and cleanup after every data row.
QTEST_MAIN(TstContratos)
#include "tst_contratos.moc"
