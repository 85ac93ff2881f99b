#pragma once

// The stages of a flow that the console's three lamps report, in their order.
enum class Stage
{
    TerminalConnected,  // "Connexion au terminal"
    RemoteUpdated,      // "Mise à jour de la base distante"
    TerminalUpdated,    // "Mise à jour du terminal de lecture"
};
