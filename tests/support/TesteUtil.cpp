/*
 * Test doubles for the program's environment: a temporary program folder and a message sink, each
 * installed by its constructor and replaced by what was there before in its destructor. Also reads
 * the LAN Firebird settings from the file named in VELORA_TEST_ENV.
 */
#include "TesteUtil.h"
#include "common/PastaPrograma.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

PastaTeste::PastaTeste()
{
    // Any non-empty VELORA_KEEP_TEST_DIRS keeps the folder after the test.
    m_dir.setAutoRemove(qEnvironmentVariableIsEmpty("VELORA_KEEP_TEST_DIRS"));
    // The current folder is saved before the new one is installed, so the destructor can put it
    // back.
    m_anterior = PastaPrograma();
    DefinirPastaPrograma(m_dir.path());
}

// Nested folders restore the one they replaced.
PastaTeste::~PastaTeste() { DefinirPastaPrograma(m_anterior); }

QString PastaTeste::caminho(const QString& arquivo) const
{
    return m_dir.path() + QLatin1Char('/') + arquivo;
}

// DefinirMensagens hands back the sink it replaces, which the destructor reinstates.
MensagensGravadas::MensagensGravadas() : m_anterior(DefinirMensagens(this)) {}
MensagensGravadas::~MensagensGravadas() { DefinirMensagens(m_anterior); }

// The base maps the box to the plain calls, so a test that overrides one of them still sees it.
int MensagensGravadas::mostrar(const Mensagem& m)
{
    // m_atual lets caixa record the full box (title, default button, destructive flag) when the
    // base routes it to a plain call with the same text.
    m_atual = &m;
    const int r = Mensagens::mostrar(m);
    m_atual = nullptr;
    return r;
}

void MensagensGravadas::caixa(const QString& nome, TipoMensagem tipo, const QString& t, const QStringList& legendas)
{
    // Without a matching box, a bare Mensagem with an empty title is built, and the title then
    // falls back to TituloPadrao.
    const Mensagem m = m_atual && m_atual->texto == t ? *m_atual : Mensagem{tipo, {}, t, legendas, 0};
    m_atual = nullptr;
    mensagens.append({nome, t, m.titulo.isEmpty() ? TituloPadrao(m.tipo) : m.titulo, LegendasDe(m), PadraoDe(m), m.destrutiva});
}

bool MensagensGravadas::pergunta(const QString& t)
{
    caixa(QStringLiteral("pergunta"), TipoMensagem::Confirmacao, t);
    // Answers are used in order; once the script runs out, a question is answered no.
    return !respostas.isEmpty() && respostas.takeFirst() != 0;
}

int MensagensGravadas::botoes(const QString& t, TipoMensagem tipo, const QStringList& legendas)
{
    caixa(QStringLiteral("botoes"), tipo, t, legendas);
    // -1 once the script runs out.
    return respostas.isEmpty() ? -1 : respostas.takeFirst();
}

QStringList MensagensGravadas::textos(const QString& tipo) const
{
    // An empty tipo returns every text.
    QStringList r;
    for (const auto& m : mensagens)
        if (tipo.isEmpty() || m.tipo == tipo)
            r << m.texto;
    return r;
}

ServidorFirebird ServidorDeTeste()
{
    ServidorFirebird s;
    QFile f(qEnvironmentVariable("VELORA_TEST_ENV"));
    // With the variable unset or the file unreadable, the host stays empty, so disponivel() is
    // false.
    if (!f.open(QIODevice::ReadOnly))
        return s;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString linha = in.readLine();
        const int eq = linha.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // The key is the text before the first '=', so "FB_PASSWORD=a=b" gives "a=b"; unknown keys
        // are ignored and a non-numeric port becomes 0.
        const QString k = linha.left(eq), v = linha.mid(eq + 1);
        if (k == QLatin1String("FB_HOST")) s.host = v;
        else if (k == QLatin1String("FB_PORT")) s.porta = v.toInt();
        else if (k == QLatin1String("FB_USER")) s.usuario = v;
        else if (k == QLatin1String("FB_PASSWORD")) s.senha = v;
        else if (k == QLatin1String("FB_DIR")) s.pasta = v;
    }
    return s;
}

bool EmCI() { return !qEnvironmentVariableIsEmpty("CI"); }

QByteArray ConteudoArquivo(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}
