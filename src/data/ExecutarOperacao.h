#pragma once
// What a screen does with an operation that failed where nothing below handled it: a database or settings
// error is shown, a save a rule refused (it showed its own message) ends quietly. The rows stay as they are.
#include "common/Inifile.h"
#include "common/Mensagens.h"
#include "data/Conexao.h"

#include <utility>

// True when the operation ran to its end. `m`: where the error is shown (a screen's own messages).
template <class F>
bool ExecutarOperacao(Mensagens& m, F&& f)
{
    try {
        std::forward<F>(f)();
        return true;
    } catch (const Abortar&) {
    } catch (const ErroBanco& e) {
        m.erro(e.mensagem);
    } catch (const ErroIni& e) {
        m.erro(e.mensagem);
    }
    return false;
}

template <class F>
bool ExecutarOperacao(F&& f)
{
    return ExecutarOperacao(Msg(), std::forward<F>(f));
}
