#pragma once
// Messages of the record rules on the sync server's database thread: they go to the server's log and
// questions are answered "no" (nobody is there to answer). Installed for that thread only.
#include "common/Mensagens.h"

class LogSincronia;

class MensagensServidor : public Mensagens {
public:
    explicit MensagensServidor(LogSincronia* log);
    void erro(const QString& t) override;
    void aviso(const QString& t) override;
    void informacao(const QString& t) override;
    bool pergunta(const QString& t) override;
    int botoes(const QString& t, TipoMensagem tipo, const QStringList& legendas) override;
    void notificar(const QString& t) override;

    // The last error box since LimparUltimoErro (the text of a refused save, or of a failed start).
    static QString UltimoErro();
    static void LimparUltimoErro();

private:
    LogSincronia* m_log;
};
