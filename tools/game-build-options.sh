# The cmake options of the game's own build, the one the README's commands make (tools/run-game.sh,
# the install and the package; the README spells them out: change both): Release, each library one
# unity batch, the least work for a build from scratch. CI compiles this configuration
# (tools/run-tests.sh, its gcc build, with the tests and benchmarks in the same tree). Sourced.
GAME_BUILD_OPTIONS=(-DCMAKE_BUILD_TYPE=Release -DMARIVEL_UNITY_BATCH=0 -DMARIVEL_BENCH=OFF)
