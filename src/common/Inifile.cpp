#include "common/Inifile.h"
#include "common/ChavesConfig.h"
#include "common/PastaPrograma.h"

#include <QDir>
#include <QHash>
#include <QMutex>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// The lines of each file as last read, kept while the file's identity, size and change time stay the same:
// a rule may read a key for every row of a long import.
struct LidoIni {
    dev_t dispositivo = 0;
    ino_t inode = 0;
    off_t tamanho = -1;
    timespec alterado{};
    QStringList linhas;
};
QMutex g_mutexLidos;
QHash<QString, LidoIni> g_lidos;

QStringList lerDoDisco(const QString& caminho);

QStringList lerLinhas(const QString& caminho, bool* existe)
{
    struct stat st {};
    const QByteArray nativo = QFile::encodeName(caminho);
    if (::stat(nativo.constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        QMutexLocker trava(&g_mutexLidos);
        g_lidos.remove(caminho);
        *existe = false;
        return {};
    }
    *existe = true;
    {
        QMutexLocker trava(&g_mutexLidos);
        const auto it = g_lidos.constFind(caminho);
        if (it != g_lidos.constEnd() && it->dispositivo == st.st_dev && it->inode == st.st_ino && it->tamanho == st.st_size
            && it->alterado.tv_sec == st.st_mtim.tv_sec && it->alterado.tv_nsec == st.st_mtim.tv_nsec)
            return it->linhas;
    }
    const QStringList linhas = lerDoDisco(caminho);
    QMutexLocker trava(&g_mutexLidos);
    g_lidos.insert(caminho, {st.st_dev, st.st_ino, st.st_size, st.st_mtim, linhas});
    return linhas;
}

QStringList lerDoDisco(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    f.close();
    // Files written by hand on Windows are in the ANSI code page; ours are UTF-8.
    auto dec = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = dec.decode(bytes);
    if (dec.hasError())
        texto = QString::fromLatin1(bytes);
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList linhas = texto.split(QLatin1Char('\n'));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

// Section name of a "[name]" line, or a null string.
QString secaoDaLinha(const QString& linha)
{
    const QString t = linha.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        return t.mid(1, t.size() - 2).trimmed();
    return QString();
}

bool chaveDaLinha(const QString& linha, QString* chave, QString* valor)
{
    const QString t = linha.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('[')))
        return false;
    const int eq = t.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    *chave = t.left(eq).trimmed();
    QString v = t.mid(eq + 1).trimmed();
    // Like the system's profile functions: a value enclosed in matching quotes loses them.
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    *valor = v;
    return true;
}

} // namespace

QString CaminhoIni(const QString& arquivo)
{
    // Names are matched without regard to case, as on the system these files come from: "Rede" and
    // "rede" are the same file, and a new one is created in lower case.
    const QString nome = arquivo + QStringLiteral(".ini");
    const QString pasta = PastaPrograma();
    if (QFileInfo::exists(pasta + nome))
        return pasta + nome;
    // The folder's list of .ini files, read again only when the folder changed (a file added, renamed or
    // removed): a key read for every row of an import must not list the folder each time.
    static QMutex mutex;
    static QHash<QString, std::pair<timespec, QStringList>> listas;
    struct stat st {};
    const bool temStat = ::stat(QFile::encodeName(pasta).constData(), &st) == 0;
    QStringList existentes;
    {
        QMutexLocker trava(&mutex);
        const auto it = listas.constFind(pasta);
        if (temStat && it != listas.constEnd() && it->first.tv_sec == st.st_mtim.tv_sec && it->first.tv_nsec == st.st_mtim.tv_nsec)
            existentes = it->second;
        else {
            existentes = QDir(pasta).entryList({QStringLiteral("*.ini"), QStringLiteral("*.INI"), QStringLiteral("*.Ini")},
                                               QDir::Files | QDir::Hidden, QDir::Name);
            if (temStat)
                listas.insert(pasta, {st.st_mtim, existentes});
        }
    }
    for (const QString& e : existentes)
        if (e.compare(nome, Qt::CaseInsensitive) == 0 && QFileInfo::exists(pasta + e))
            return pasta + e;
    return pasta + nome.toLower();
}

QString LerIni(const QString& arquivo, const QString& secao, const QString& chave)
{
    bool existe = false;
    const QStringList linhas = lerLinhas(CaminhoIni(arquivo), &existe);
    bool naSecao = false;
    for (const QString& linha : linhas) {
        const QString s = secaoDaLinha(linha);
        if (!s.isNull()) {
            naSecao = s.compare(secao, Qt::CaseInsensitive) == 0;
            continue;
        }
        QString k, v;
        if (naSecao && chaveDaLinha(linha, &k, &v) && k.compare(chave, Qt::CaseInsensitive) == 0)
            return v;
    }
    return QString();
}

void GravarIni(const QString& arquivo, const QString& secao, const QString& chave, const QString& valor)
{
    const QString caminho = CaminhoIni(arquivo);
    bool existe = false;
    QStringList linhas = lerLinhas(caminho, &existe);
    const QString falha = QStringLiteral("Não foi possível gravar o arquivo de configuração %1.").arg(caminho);
    if (existe && !QFileInfo(caminho).isWritable())
        throw ErroIni(falha);

    const QString novaLinha = chave + QLatin1Char('=') + valor;
    int inicioSecao = -1, fimSecao = -1;
    bool gravado = false;
    for (int i = 0; i < linhas.size() && !gravado; ++i) {
        const QString s = secaoDaLinha(linhas[i]);
        if (!s.isNull()) {
            if (inicioSecao >= 0)
                break;
            if (s.compare(secao, Qt::CaseInsensitive) == 0)
                inicioSecao = fimSecao = i;
            continue;
        }
        if (inicioSecao < 0)
            continue;
        QString k, v;
        if (chaveDaLinha(linhas[i], &k, &v)) {
            if (k.compare(chave, Qt::CaseInsensitive) == 0) {
                linhas[i] = k + QLatin1Char('=') + valor;   // the key keeps its spelling
                gravado = true;
            }
        }
        if (!linhas[i].trimmed().isEmpty())
            fimSecao = i;
    }
    if (!gravado) {
        if (inicioSecao >= 0) {
            linhas.insert(fimSecao + 1, novaLinha);
        } else {
            if (!linhas.isEmpty() && !linhas.last().trimmed().isEmpty())
                linhas.append(QString());
            linhas.append(QLatin1Char('[') + secao + QLatin1Char(']'));
            linhas.append(novaLinha);
        }
    }

    QSaveFile f(caminho);
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly))
        throw ErroIni(falha);
    f.write(linhas.join(QLatin1String("\r\n")).toUtf8());
    f.write("\r\n");
    if (!f.commit())
        throw ErroIni(falha);
    if (ChaveSecreta(arquivo, secao, chave) || !existe) {
        // A file that may hold the database password is readable by its owner only.
        QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
        if (!ChaveSecreta(arquivo, secao, chave) && arquivo.compare(QLatin1String("rede"), Qt::CaseInsensitive) != 0)
            p |= QFile::ReadGroup | QFile::ReadOther;
        QFile::setPermissions(caminho, p);
    }
}

void ProtegerArquivosComSegredo(QStringList* protegidos, QStringList* falhas)
{
    QStringList arquivos;
    for (const ChaveConfig& c : TabelaConfiguracoes())
        if (c.secreta && !arquivos.contains(QLatin1String(c.arquivo)))
            arquivos << QLatin1String(c.arquivo);
    for (const QString& arquivo : arquivos) {
        const QString caminho = CaminhoIni(arquivo);
        const QByteArray nativo = QFile::encodeName(caminho);
        struct stat st {};
        if (::stat(nativo.constData(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 077) == 0)
            continue;
        bool segredo = false;
        for (const ChaveConfig& c : TabelaConfiguracoes())
            if (c.secreta && arquivo == QLatin1String(c.arquivo)
                && !LerIni(arquivo, QLatin1String(c.secao), QLatin1String(c.chave)).isEmpty())
                segredo = true;
        if (!segredo)
            continue;
        // The owner's own bits stay as they were (a file made read-only stays read-only).
        if (::chmod(nativo.constData(), st.st_mode & 07700) == 0) {
            if (protegidos)
                *protegidos << caminho;
        } else if (falhas) {
            *falhas << QStringLiteral("%1: %2").arg(caminho, QString::fromLocal8Bit(std::strerror(errno)));
        }
    }
}
