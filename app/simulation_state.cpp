// The program's single state record; zero and empty until start-up gives it its values
// (the selections hold their start values from the first).
#include "app/simulation_state.h"

SimulationState state;
