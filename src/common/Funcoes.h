#pragma once
// The general helpers every screen uses.
#include "common/FuncoesData.h"
#include "common/FuncoesQRCode.h"
#include "common/FuncoesSistema.h"
#include "common/FuncoesTexto.h"
#include "common/PastaPrograma.h"
