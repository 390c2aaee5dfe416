/*
 * Finds the user manual in the program folder or beside the executable, turns it into a file
 * address with the section as its fragment, and opens it in the desktop's browser. CaminhoManual
 * feeds EnderecoManual, which feeds AbrirManual, and each call looks on disk again. When nothing
 * is found or nothing opens, the user is told through Msg().
 */
#include "common/Manual.h"
#include "common/FuncoesSistema.h"
#include "common/Mensagens.h"
#include "common/PastaPrograma.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>

QString CaminhoManual()
{
    QStringList pastas = {PastaPrograma()};
    // Started with --home, or from the build folder: the manual that came with the executable.
    if (QCoreApplication::instance())
        pastas << IncluiBarra(QCoreApplication::applicationDirPath());
    for (const QString& pasta : std::as_const(pastas)) {
        const QFileInfo f(pasta + kArquivoManual);
        // isFile skips a folder of that name. The first hit wins, so the program folder's copy
        // comes before the build folder's.
        if (f.isFile())
            return QDir::cleanPath(f.absoluteFilePath());
    }
    return {};
}

QUrl EnderecoManual(const QString& secao)
{
    const QString caminho = CaminhoManual();
    if (caminho.isEmpty())
        return {};
    QUrl url = QUrl::fromLocalFile(caminho);
    if (!secao.isEmpty())
        url.setFragment(secao);
    return url;
}

bool AbrirManual(const QString& secao)
{
    const QUrl url = EnderecoManual(secao);
    if (url.isEmpty()) {
        // The "\r" breaks are the line breaks that Mensagens texts use. The path shown is the
        // program folder's own, even when the executable's folder was searched too.
        Msg().aviso(QStringLiteral("O Manual do Usuário não foi encontrado na pasta do programa:\r")
                    + QDir::toNativeSeparators(PastaPrograma() + kArquivoManual)
                    + QStringLiteral("\r\rOs manuais estão disponíveis em ") + kEnderecoManuais);
        return false;
    }
    // The section travels as the address's fragment, which the browser scrolls to.
    const bool aberto = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
        ? QDesktopServices::openUrl(url)
        : QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
    // In a GUI application `aberto` comes from QDesktopServices. Otherwise it comes from starting
    // xdg-open detached, which tells only that the process started.
    if (!aberto)
        Msg().erro(QStringLiteral("Não foi possível abrir o Manual do Usuário:\r")
                   + QDir::toNativeSeparators(url.toLocalFile())
                   + QStringLiteral("\r\rVerifique se há um navegador de internet instalado."));
    return aberto;
}
