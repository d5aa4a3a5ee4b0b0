/*
 * Binds the setup commands to a running engine. The context refers to the engine's project and run
 * state, and its hooks capture by reference, so the engine and the dialogs must outlive the
 * context.
 */
#include "setup/setup_commands.h"

#include "engine/run/structure_refresh.h"

SetupContext SetupCommands(EngineContext& engine, SetupDialogs& dialogs) {
    return SetupContext{engine.project, engine.run, dialogs,
                        [&engine, &dialogs] {
                            const EngineStatus status = RefreshEntireStructure(engine);
                            if (!status) {
                                dialogs.message(status.message);
                            }
                        },
                        [&engine] {
                            GraphCommandContext commands = GraphCommands(engine);
                            CloseAllGraphs(commands, engine.run.drawEnabled);
                        }};
}
