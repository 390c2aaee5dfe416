#pragma once
// What a writer tells the record rules about its own writes. Each writer holds its options and hands them
// to the rules for the rows it writes; nothing here is shared by other screens, threads or later actions.

struct OpcoesGravacao {
    // The rows come from the other store or from the app with their identifiers and their owner: the rules
    // leave GUIDs and the owning client alone.
    bool manterIdentificadores = false;
    // The app's records: a client name that begins with a blank is kept after a warning, not refused, and
    // a new attendance waits for the GUIDs the document brings.
    bool sincronia = false;

    // A screen or a command working for the user.
    static OpcoesGravacao Usuario() { return {}; }
    // The synchronisation methods.
    static OpcoesGravacao Sincronia() { return {true, true}; }
    // A running import of the previous version's data.
    static OpcoesGravacao Importacao() { return {true, false}; }
};
