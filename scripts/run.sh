#!/usr/bin/env bash
# Starts Velora from the program folder. Without a display the window is served over VNC.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top/programa"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  port=${VELORA_VNC_PORT:-5900}
  echo "Sem tela gráfica: o Velora será servido por VNC."
  echo "Conecte um visualizador VNC a localhost:$port (por exemplo: vncviewer localhost:$port)."
  echo "De outro computador: ssh -L $port:localhost:$port este-computador, depois vncviewer localhost:$port."
  exec env QT_QPA_PLATFORM="vnc:size=1366x768:port=$port" ./velora
fi
exec ./velora
