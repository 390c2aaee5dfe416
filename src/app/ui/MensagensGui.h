#pragma once
#include "common/Mensagens.h"

class QWidget;

// Messages as Qt dialogs; notices as stacked self-closing boxes.
class MensagensGui : public Mensagens {
public:
    void erro(const QString& texto) override;
    void aviso(const QString& texto) override;
    void informacao(const QString& texto) override;
    bool pergunta(const QString& texto) override;
    int botoes(const QString& texto, TipoMensagem tipo, const QStringList& legendas) override;
    void notificar(const QString& texto) override;
};
