#pragma once
// TTelaConfig ("Configurações"): the preferences of fenlor.ini's Config section that other screens read
// (free-field titles, hiding inactive clients, the sequential client code, the default attendance length,
// the QR code on the client sheet). It only reads and writes settings; each one takes effect where it is read.
#include "admin/Configuracao.h"
#include "common/ui/ContextoTela.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TTelaConfig : public QDialog {
    Q_OBJECT
public:
    TTelaConfig(const ContextoTela& contexto, QWidget* pai = nullptr);
    ~TTelaConfig() override;

    QLabel* lbTitulo;
    QLineEdit *edtCampoLivre1, *edtCampoLivre2, *edtCampoLivre3;
    QCheckBox* cbOcultarInativo;
    QCheckBox* cbNumAuto;
    QSpinBox* aseNumAuto;
    QSpinBox* aseTempo;
    QCheckBox* cbQrCode;
    QPushButton* bbGravar;
    QPushButton* bbFechar;

    // The controls as they would be written.
    ValoresConfig valores() const;

    void cbNumAutoClick();
    void bbGravarClick();

private:
    void mostrar(const ValoresConfig& v);

    ValoresConfig m_lidos;   // what the controls showed when filled or last saved
};
