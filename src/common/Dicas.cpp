#include "common/Dicas.h"

QVector<LinhaDica> DicasParaClimsg()
{
    return {};
}
