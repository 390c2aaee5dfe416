cmake_minimum_required(VERSION 3.25)
# Which folder of src/ may include which. Run as a test (cmake -DSRC=<src> -P VerificarDependencias.cmake):
# it fails on an include that climbs the wrong way.
#
#   common       text, dates, settings, messages, money, periods, print choice, page documents
#   data         connection, datasets, schema, rules; includes common (not its widgets)
#   common/ui    the shared widgets (binding layer, editable grid, dialogs, preview, screen context); includes
#                common and data
#   features     clients billing agenda contracts reports sync admin: include common and data, and another
#                feature only through the headers declared below; a feature's screens open another feature's
#                screens by id through the screen context, never by including them
#   app, cli     the shell and the command line: include anything but each other's files
#
# The declared interfaces: "<importing folder> <header>". Between the features' core files the pairs go one
# way only (no circle); a feature's screens may use another feature's core and the few screens it hosts with
# live objects (the client form hosts billing's installment dialogs on its own Faturamento).
set(INTERFACES
  "billing clients/Cadastro.h"
  "contracts clients/ImpressosCliente.h"
  "reports clients/ImpressosLista.h"
  "reports billing/Parcelas.h"
  "sync clients/Cadastro.h"
  "sync clients/ExportacaoClientes.h"
  "admin clients/ExportacaoClientes.h"
  "sync admin/Backup.h"
  "clients/ui billing/Parcelas.h"
  "clients/ui billing/ui/TTelaGerarParcela.h"
  "clients/ui billing/ui/TTelaReceber.h"
  "clients/ui contracts/Contratos.h"
)
set(FEATURES admin agenda billing clients contracts reports sync)

if(NOT SRC)
  message(FATAL_ERROR "SRC not given")
endif()
file(GLOB_RECURSE fontes RELATIVE ${SRC} ${SRC}/*.h ${SRC}/*.cpp)
set(erros "")
foreach(f ${fontes})
  string(REGEX MATCH "^[^/]+" dono "${f}")
  file(STRINGS ${SRC}/${f} linhas REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(l ${linhas})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" inc "${l}")
    if(NOT EXISTS ${SRC}/${inc})
      continue()  # a file beside it, a generated header or a library's
    endif()
    string(REGEX MATCH "^[^/]+" alvo "${inc}")
    if(alvo STREQUAL dono)
      continue()
    endif()
    set(ok FALSE)
    if(dono STREQUAL "common")
      # The shared widgets bind to datasets; the rest of common stands on its own.
      if(f MATCHES "^common/ui/" AND alvo STREQUAL "data")
        set(ok TRUE)
      endif()
    elseif(dono STREQUAL "data")
      if(alvo STREQUAL "common" AND NOT inc MATCHES "^common/ui/")
        set(ok TRUE)
      endif()
    elseif(dono IN_LIST FEATURES)
      if(alvo STREQUAL "common" OR alvo STREQUAL "data")
        set(ok TRUE)
      endif()
      foreach(par ${INTERFACES})
        string(REPLACE " " ";" par "${par}")
        list(GET par 0 quem)
        list(GET par 1 qual)
        if(inc STREQUAL qual AND (f MATCHES "^${quem}/" OR f STREQUAL quem))
          set(ok TRUE)
        endif()
      endforeach()
    elseif(dono STREQUAL "app" OR dono STREQUAL "cli")
      if(NOT (alvo STREQUAL "app" OR alvo STREQUAL "cli"))
        set(ok TRUE)
      elseif(dono STREQUAL "cli" AND inc STREQUAL "app/Inicializacao.h")
        set(ok TRUE)  # the start-up both programs share
      endif()
    endif()
    # The core (no widgets) never includes a screen.
    if(ok AND NOT f MATCHES "/ui/" AND inc MATCHES "/ui/" AND NOT dono STREQUAL "app")
      set(ok FALSE)
    endif()
    if(NOT ok)
      string(APPEND erros "  ${f} -> ${inc}\n")
    endif()
  endforeach()
endforeach()
if(erros)
  message(FATAL_ERROR "Includes against the folder order:\n${erros}")
endif()
message(STATUS "folder order kept (${CMAKE_CURRENT_LIST_FILE})")
