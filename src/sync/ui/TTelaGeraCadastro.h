#pragma once
// TTelaGeraCadastro ("Gera Cadastro Online" of the client list): sends the client the sign-up site's
// address (clipboard, WhatsApp, Telegram), loads the ".cad" file the client sends back, shows a summary and,
// on "Confirmar", inserts the client. The file format and the insert are sync/CadastroOnline.
#include "common/ui/ContextoTela.h"
#include "sync/CadastroOnline.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TTelaGeraCadastro : public QDialog {
    Q_OBJECT
public:
    TTelaGeraCadastro(const ContextoTela& contexto, QWidget* pai = nullptr);
    ~TTelaGeraCadastro() override;

    QLabel *lbSite, *lbEnviar, *lbImportar, *lbBeta, *lbDados;
    QPushButton *agbCadOnline, *sbWhatsApp, *sbTelegram, *agbImportar, *bbConfirmaCad1, *bbFechar;
    QPlainTextEdit* MemoJson;

    // The file dialog (empty when cancelled) and the opening of a web address. Tests put their own here.
    std::function<QString(const QString& pasta)> escolherArquivo;
    std::function<void(const QString& endereco)> abrirEndereco;

    void agbCadOnlineClick();
    void sbWhatsAppClick();
    void sbTelegramClick();
    void agbImportarClick();
    void bbConfirmaCad1Click();
    // Loads one file into MemoJson and shows its summary; false when it was refused.
    bool CarregarArquivo(const QString& arquivo);
    // Inserts the document last read; the new client's ID.
    std::optional<int> InsertJsonDatabase();

    // The document of the file loaded last; nothing when none is, or it was refused.
    const std::optional<DocumentoCadastro>& documento() const { return m_documento; }
    QString site() const { return m_site; }

private:
    void mostrarResumo();
    int tamanhoColuna(const QString& coluna);

    ContextoTela m_ctx;
    QString m_site;
    std::optional<DocumentoCadastro> m_documento;
    QHash<QString, int> m_tamanhos;   // column lengths as the store declares them, read once
};
