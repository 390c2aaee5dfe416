#pragma once
// Messages of the record rules while the synchronisation server runs: on the server's database thread they
// go to the server's log and questions are answered "no" (nobody is there to answer); on every other thread
// they go on to the implementation that was installed before.
#include "common/Mensagens.h"

#include <thread>

class LogSincronia;

namespace MensagensServidor {
// Routes the messages of `trabalhador` to `log`. Call from the owner's thread before the worker starts.
void Registrar(std::thread::id trabalhador, LogSincronia* log);
// Call after the worker has ended.
void Remover(std::thread::id trabalhador);
// The last error box shown on the calling thread since the last Limpar (the text of a refused save).
QString UltimoErro();
void LimparUltimoErro();
}
