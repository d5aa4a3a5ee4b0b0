# Who may use whom: each folder of the program and the folders its files may include. A file may
# always include headers of its own folder. The build refuses any other include of the tree
# (check_includes.cmake), and each core folder's library links exactly the libraries of its line.
# "app/*" stands for every folder under app/.

# The numerical core and the command logic: standard library only, no Qt.
set(ZELMORA_CORE_LAYERS model formats engine graphs engine/run setup views)

set(ZELMORA_USES_model "")
set(ZELMORA_USES_formats model)
set(ZELMORA_USES_engine model formats)
set(ZELMORA_USES_graphs model)
set(ZELMORA_USES_engine/run model engine graphs)
set(ZELMORA_USES_setup model engine engine/run)
set(ZELMORA_USES_views model graphs formats)

# The programs over the core: the command-line runner without Qt or drawing, the Qt side.
# The Python module and the browser page's session drive the runner's own commands, as the movie
# tool and the desktop's all-core sweep run their cases through its sessions.
set(ZELMORA_PROGRAM_LAYERS batch python/src web app/canvas app/dialogs app/movie app/plot
    app/desktop)

set(ZELMORA_USES_batch model formats engine graphs engine/run setup)
set(ZELMORA_USES_python/src ${ZELMORA_CORE_LAYERS} batch)
set(ZELMORA_USES_web ${ZELMORA_CORE_LAYERS} batch)
set(ZELMORA_USES_app/canvas ${ZELMORA_CORE_LAYERS})
set(ZELMORA_USES_app/dialogs ${ZELMORA_CORE_LAYERS})
set(ZELMORA_USES_app/movie ${ZELMORA_CORE_LAYERS} app/canvas)
set(ZELMORA_USES_app/plot ${ZELMORA_CORE_LAYERS} batch app/canvas app/movie)
set(ZELMORA_USES_app/desktop ${ZELMORA_CORE_LAYERS} batch app/*)

set(ZELMORA_LAYERS ${ZELMORA_CORE_LAYERS} ${ZELMORA_PROGRAM_LAYERS})

# The library each core folder builds into.
set(ZELMORA_LIBRARY_model zelmodel)
set(ZELMORA_LIBRARY_formats zelformats)
set(ZELMORA_LIBRARY_engine zelengine)
set(ZELMORA_LIBRARY_graphs zelgraphs)
set(ZELMORA_LIBRARY_engine/run zelrun)
set(ZELMORA_LIBRARY_setup zelsetup)
set(ZELMORA_LIBRARY_views zelviews)
