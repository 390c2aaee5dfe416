#pragma once
// A real FTP server for the transfer tests: pyftpdlib on 127.0.0.1 (any free port, passive ports in a range),
// one user with a password, a temporary root folder. Stopped, paused or killed by its own process id.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QElapsedTimer>

#include <csignal>
#include <sys/types.h>

namespace ftpteste {

inline const char* kLancador = R"PY(
import logging, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

raiz, usuario, senha, pasv_ini, pasv_fim = sys.argv[1:6]
logging.basicConfig(level=logging.WARNING)
autorizador = DummyAuthorizer()
autorizador.add_user(usuario, senha, raiz, perm="elradfmwMT")

class Manipulador(FTPHandler):
    pass

Manipulador.authorizer = autorizador
Manipulador.passive_ports = range(int(pasv_ini), int(pasv_fim))
Manipulador.auth_failed_timeout = 0.1
Manipulador.banner = "servidor de teste"
servidor = FTPServer(("127.0.0.1", 0), Manipulador)
print("PORTA", servidor.socket.getsockname()[1], flush=True)
servidor.serve_forever()
)PY";

// A Python 3 that has pyftpdlib (Debian's python3-pyftpdlib sits beside /usr/bin/python3, which may not be
// the first python3 on the PATH). Empty when there is none.
inline QString PythonComPyftpdlib()
{
    static const QString achado = [] {
        QStringList candidatos{QStringLiteral("/usr/bin/python3")};
        const QString doPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (!doPath.isEmpty())
            candidatos << doPath;
        for (const QString& p : candidatos) {
            if (!QFile::exists(p))
                continue;
            QProcess teste;
            teste.start(p, {QStringLiteral("-c"), QStringLiteral("import pyftpdlib")});
            if (teste.waitForFinished(20000) && teste.exitStatus() == QProcess::NormalExit && teste.exitCode() == 0)
                return p;
        }
        return QString();
    }();
    return achado;
}

class ServidorFtp {
public:
    ServidorFtp(QString usuario, QString senha) : m_usuario(std::move(usuario)), m_senha(std::move(senha)) {}
    ~ServidorFtp() { parar(); }

    // Starts the server and waits for its port. False with the reason in `erro`.
    bool iniciar(QString* erro)
    {
        if (!m_raiz.isValid() || !m_apoio.isValid()) {
            *erro = QStringLiteral("no temporary folder");
            return false;
        }
        const QString python = PythonComPyftpdlib();
        if (python.isEmpty()) {
            *erro = QStringLiteral("python3 with pyftpdlib is not installed");
            return false;
        }
        const QString script = m_apoio.filePath(QStringLiteral("servidor_ftp.py"));
        QFile f(script);
        if (!f.open(QIODevice::WriteOnly) || f.write(kLancador) < 0) {
            *erro = QStringLiteral("cannot write the launcher");
            return false;
        }
        f.close();
        // A range of passive ports per test process, so parallel test programs rarely meet.
        const int inicio = 40000 + int(QCoreApplication::applicationPid() % 500) * 40;
        m_processo.setStandardErrorFile(m_apoio.filePath(QStringLiteral("servidor_ftp.log")));
        m_processo.start(python, {script, m_raiz.path(), m_usuario, m_senha, QString::number(inicio), QString::number(inicio + 40)});
        if (!m_processo.waitForStarted(20000)) {
            *erro = m_processo.errorString();
            return false;
        }
        QElapsedTimer prazo;
        prazo.start();
        QByteArray saida;
        while (!saida.contains('\n') && !prazo.hasExpired(20000)) {
            if (m_processo.state() != QProcess::Running)
                break;
            m_processo.waitForReadyRead(200);
            saida += m_processo.readAllStandardOutput();
        }
        const QList<QByteArray> partes = saida.trimmed().split(' ');
        if (partes.size() != 2 || partes[0] != "PORTA") {
            QFile log(m_apoio.filePath(QStringLiteral("servidor_ftp.log")));
            log.open(QIODevice::ReadOnly);
            *erro = QStringLiteral("the FTP server did not start: ") + QString::fromUtf8(log.readAll());
            return false;
        }
        m_porta = partes[1].toInt();
        return m_porta > 0;
    }

    int porta() const { return m_porta; }
    QString raiz() const { return m_raiz.path(); }
    QString arquivo(const QString& nome) const { return m_raiz.filePath(nome); }
    qint64 pid() const { return m_processo.processId(); }

    // Signals to this server's own process only.
    void matar()
    {
        if (pid() > 0)
            ::kill(pid_t(pid()), SIGKILL);
    }
    void pausar()
    {
        if (pid() > 0)
            ::kill(pid_t(pid()), SIGSTOP);
    }
    void continuar()
    {
        if (pid() > 0)
            ::kill(pid_t(pid()), SIGCONT);
    }
    void parar()
    {
        if (m_processo.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(pid()), SIGCONT);
        m_processo.kill();
        m_processo.waitForFinished(10000);
    }

private:
    QString m_usuario;
    QString m_senha;
    QTemporaryDir m_raiz;
    QTemporaryDir m_apoio;
    QProcess m_processo;
    int m_porta = 0;
};

} // namespace ftpteste
