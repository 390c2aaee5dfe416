// The main() of a folder's test program: runs the one test class its first argument names.
#include "support/RegistroTestes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {
std::map<std::string, velora_testes::Executar>& Registro() {
    static std::map<std::string, velora_testes::Executar> registro;
    return registro;
}
}  // namespace

bool velora_testes::Registrar(const char* arquivo, Executar executar) {
    const QFileInfo fi(QString::fromLocal8Bit(arquivo));
    const QString chave = fi.dir().dirName() + QLatin1Char('_') + fi.completeBaseName();
    return Registro().emplace(chave.toStdString(), executar).second;
}

int main(int argc, char* argv[]) {
    const auto it = argc > 1 ? Registro().find(argv[1]) : Registro().end();
    if (it == Registro().end()) {
        std::fprintf(stderr, "uso: %s TESTE [opções do QtTest]\ntestes deste programa:\n", argv[0]);
        for (const auto& [nome, executar] : Registro())
            std::fprintf(stderr, "  %s\n", nome.c_str());
        return 2;
    }
    // The test sees the arguments it would have had as a program of its own, and that program's name.
    std::vector<char*> args{argv[0]};
    args.insert(args.end(), argv + 2, argv + argc);
    args.push_back(nullptr);
    QCoreApplication::setApplicationName(QString::fromStdString(it->first));
    return it->second(argc - 1, args.data());
}
