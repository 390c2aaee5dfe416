#pragma once
// TTelaBackup ("Cópia/Restauração de Arquivos"): makes backup archives of the program's data, opens one to
// list, select and restore its files, and imports a backup file of the Android app. The main window's
// "Backup Rápido" runs BackupRapido without showing the window. The archives themselves are admin/Backup.
#include "admin/Backup.h"
#include "common/ui/ContextoTela.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidget;

// The window's caption after the archive's path: "1 arquivo", "4 arquivos".
QString TextoQuantidadeArquivos(int n);
// The question of the quick backup's first use.
QString TextoEscolhaDestinoBackup();
// Before the first quick backup (no destination chosen yet): asks where backups go, with a folder picker,
// and keeps the answer (GravarDestinoBackup). True when a destination is set, now or before; false when the
// user gave none (nothing written). A cancelled picker asks again.
bool DefinirDestinoBackup(const std::function<QString()>& escolherPasta);
// The folder picker of that question, opening on the removable media (/media/<user>) or the home folder.
QString EscolherPastaBackup(QWidget* pai = nullptr);

class TTelaBackup : public QDialog {
    Q_OBJECT
public:
    TTelaBackup(const ContextoTela& contexto, QWidget* pai = nullptr);
    ~TTelaBackup() override;

    QLineEdit* EdTituloBackup;
    QLabel *lbArquivo, *lbLocal;
    QRadioButton *rbOrigpathBackup, *rbPathBackup;
    QLineEdit* EdPathBackup;
    QToolButton* sbPasta;
    QPushButton *bbCriar, *bbAbrir, *bbRestaurar, *bbImportar, *bbFechar;
    QProgressBar* pbProgresso;
    QTreeWidget* AbZipView1;   // name, time stamp, size, path
    QMenu* pmArquivo;

    // The file and folder dialogs; empty when cancelled. Tests put their own here.
    std::function<QString()> escolherArquivo;   // "Abrir arquivo": a backup archive
    std::function<QString()> escolherPasta;     // the folder field's button
    std::function<QString()> escolherAndroid;   // "Importar": the app's backup file

    // The full backup ("Criar arquivo", "Novo arquivo"); the archive stays open in the list.
    void CriarArquivo();
    // The quick backup, without showing the window. True when an archive was written.
    bool BackupRapido();
    void AbrirArquivo();
    void FecharArquivo();
    void Restaurar();
    void Importar();
    void rbOrigpathBackupClick();
    void rbPathBackupClick();
    void sbPastaClick();

    // The archive open in the list, empty when none.
    QString arquivoAberto() const { return m_arquivo; }

private:
    void mostrarArquivo(const QString& arquivo);
    void legendasBackup();
    // Asks each question; false at the first "Não".
    bool confirmar(const QStringList& perguntas);
    ProgressoBackup progresso();
    // False (and says so) while a row on any page is pending.
    bool semAlteracoesPendentes();
    void fecharBancos();
    void abrirBancos();

    ContextoTela m_ctx;
    QString m_arquivo;
};
