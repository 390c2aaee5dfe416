#pragma once
// TFormPadrao ("Resumo"): the default page of the tab host. Today's date with its commemorative dates and
// movable holiday, the logo, and a tip that follows the time of day.
#include <QDateTime>
#include <QWidget>
#include <functional>

class QLabel;
class TdmClienteSQL;

class TFormPadrao : public QWidget {
    Q_OBJECT
public:
    explicit TFormPadrao(QWidget* pai = nullptr);

    void ExibeDatas();
    void TipoMensagemOffline();

    // Where the tips come from and what time it is; tests replace them.
    static inline std::function<TdmClienteSQL*()> fonteDicas;
    static inline std::function<QDateTime()> relogio;

    QLabel* lbData;
    QLabel* lbFeriado;
    QLabel* lbTipoDica;
    QLabel* lbMensagem;
    QLabel* lbAutor;

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QDateTime agora() const;
};
