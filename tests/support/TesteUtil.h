#pragma once
// What every test needs: a fresh program folder, messages recorded with scripted answers, and the
// settings of the LAN Firebird server the suite started.
#include "common/Mensagens.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>
#include <memory>

// A text literal of the test sources (UTF-8) as a QString.
inline QString s(const char* t) { return QString::fromUtf8(t); }

// A file's bytes, or "<ausente>" when it cannot be read (so a missing file never equals an empty one).
QByteArray ConteudoArquivo(const QString& arquivo);

// A temporary program folder, installed as the program folder for the test's lifetime.
class PastaTeste {
public:
    PastaTeste();
    ~PastaTeste();
    QString caminho(const QString& arquivo = {}) const;  // folder (with trailing '/') or a file in it
    bool valida() const { return m_dir.isValid(); }
private:
    QTemporaryDir m_dir;
    QString m_anterior;
};

struct MensagemGravada {
    QString tipo;          // "erro", "aviso", "informacao", "pergunta", "botoes", "notificar"
    QString texto;
    QString titulo;        // the box's title; empty for a notice
    QStringList legendas;  // the box's buttons; empty for a notice
    int padrao = -1;       // index of the default button (PadraoDe); -1 for a notice
    bool destrutiva = false;   // a question whose "Sim" deletes, reverses, overwrites or cancels
};

// Records every message with the title and default button the box would show; questions are answered
// from a script (then "no" / -1).
class MensagensGravadas : public Mensagens {
public:
    MensagensGravadas();
    ~MensagensGravadas() override;
    int mostrar(const Mensagem& m) override;
    void erro(const QString& t) override { caixa(QStringLiteral("erro"), TipoMensagem::Erro, t); }
    void aviso(const QString& t) override { caixa(QStringLiteral("aviso"), TipoMensagem::Aviso, t); }
    void informacao(const QString& t) override { caixa(QStringLiteral("informacao"), TipoMensagem::Informacao, t); }
    bool pergunta(const QString& t) override;
    int botoes(const QString& t, TipoMensagem tipo, const QStringList& legendas) override;
    void notificar(const QString& t) override { mensagens.append({QStringLiteral("notificar"), t, {}, {}, -1}); }

    QVector<MensagemGravada> mensagens;
    QVector<int> respostas;   // next answers: pergunta takes != 0 as yes, botoes takes the index
    QStringList textos(const QString& tipo) const;
    void limpar() { mensagens.clear(); }
private:
    void caixa(const QString& nome, TipoMensagem tipo, const QString& t, const QStringList& legendas = {});
    Mensagens* m_anterior;
    const Mensagem* m_atual = nullptr;   // the box being recorded through mostrar
};

// The LAN server the suite started (tests/support/fbserver.sh). Empty host when none is available.
struct ServidorFirebird {
    QString host;
    int porta = 3050;
    QString usuario;
    QString senha;
    QString pasta;   // a folder the server may create databases in
    bool disponivel() const { return !host.isEmpty(); }
};
ServidorFirebird ServidorDeTeste();
// True under CI, where a missing LAN server is a failure instead of a skip.
bool EmCI();
// In a LAN test's initTestCase: skips the tests when the suite's server is missing (fails them under CI).
#define EXIGIR_SERVIDOR_LAN(srv)                                                       \
    do {                                                                              \
        if (!(srv).disponivel()) {                                                    \
            if (EmCI())                                                               \
                QFAIL("The Firebird server for the LAN tests did not start");         \
            QSKIP("No Firebird server on 127.0.0.1 (install firebird3.0-server)");    \
        }                                                                             \
    } while (0)
