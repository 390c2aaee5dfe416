#pragma once
// TTelaCadastroDoctos ("Anexos"): the documents attached to the current client, opened modally from the
// client form. Each attachment is a reference to a file on disk; the window adds, describes, dates, opens,
// previews and deletes those references, never the files.
#include "common/ui/CampoDataHora.h"
#include "common/ui/ContextoTela.h"

#include <QDialog>
#include <QPixmap>
#include <QString>
#include <QUrl>
#include <functional>

class DataSet;
class DataSetModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class Vinculo;

class TTelaCadastroDoctos : public QDialog {
    Q_OBJECT
public:
    TTelaCadastroDoctos(const ContextoTela& contexto, QWidget* pai = nullptr);
    ~TTelaCadastroDoctos() override;

    // The file dialog: given the starting folder (empty: the dialog's own), returns the chosen file or the
    // empty text when the user cancels. Tests put a script here.
    std::function<QString(const QString& pastaInicial)> escolherArquivo;
    // Opens a file with the program the system associates with it; false when it could not. Never a shell.
    std::function<bool(const QUrl& arquivo)> abrirUrl;

    DataSet* dataset() const { return m_ds; }
    // What the preview holds (null when empty).
    QPixmap imagem() const { return m_imagem; }

    QLabel* lbTitulo;
    QTableView* rdgAnexos;
    QComboBox* cbxDescricao;
    QLineEdit* dbeLocal;
    CampoData* dbeValidade;
    QLabel* imgAnexo;
    QPushButton *bbFechar, *bbAbrir, *bbNovo, *bbConfirmar, *bbCancelar, *bbExcluir, *bbSelecionar;

    void bbSelecionarClick();
    void bbNovoClick();
    void bbConfirmarClick();
    void bbCancelarClick();
    void bbExcluirClick();
    void bbAbrirClick();
    void imgAnexoClick();

    void done(int r) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void dsAnexoDataChange();
    void mostrarImagem();
    bool podeFechar();
    QString arquivoAtual() const;

    DataSet* m_ds = nullptr;
    DataSetModel* m_modelo = nullptr;
    Vinculo* m_vinculo;
    QPixmap m_imagem;
    QString m_pastaEscolhida;   // folder of the last file chosen in this opening
};
