#pragma once
// TTelaGeraAtendimentos ("Geração Automática"): a series of scheduled attendances for the client current in
// the data module, one on every ticked weekday of a period, all at the same times. The checks and the writing
// are the core's (agenda/Atendimentos.h); this window binds the fields and shows the progress.
#include "common/ui/CampoDataHora.h"
#include <QDate>
#include <QVariant>
#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class TdmCliente;

class TTelaGeraAtendimentos : public QDialog {
    Q_OBJECT
public:
    // `hoje` gives the current date (the ten-year limits); the clock when not given.
    explicit TTelaGeraAtendimentos(TdmCliente& dm, QWidget* pai = nullptr, std::function<QDate()> hoje = {});

    QLineEdit* edtCliente;
    CampoData *deInicial, *deFinal;     // typed dates, empty allowed
    std::array<QCheckBox*, 8> cbDia{};  // by QDate::dayOfWeek: [1] " Seg" .. [7] " Dom"
    CampoHora *eteHoraInicio, *eteHoraFim;
    QToolButton *sbHoraInicio, *sbHoraFim;
    QLabel* lbQtd;
    QPushButton *bbGerarAtd, *bbCancelar;
    QProgressBar* pbProgresso;

    // The "Horário" pick list: the chosen text, empty when cancelled. Replaceable so a test can answer it.
    std::function<QString()> escolherHorario;

    void deInicialChange() { AtualizarQtd(); }
    void deFinalChange() { AtualizarQtd(); }
    void sbHoraInicioClick();
    void sbHoraFimClick();
    void bbGerarAtdClick();
    void bbCancelarClick() { reject(); }

    int Qtd() const;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void AtualizarQtd();
    QString EscolherHorarioNaLista();
    // The end = start + prazoAtende, unless the user set the end by hand in this dialog.
    void proporTermino();

    TdmCliente& m_dm;
    QVariant m_idCliente;   // the client the form showed when it opened this dialog
    std::function<QDate()> m_hoje;
    bool m_gerando = false;
    bool m_mostrado = false;
    bool m_terminoManual = false;
};
