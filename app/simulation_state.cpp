// The program's single state record; zero and empty until start-up gives it its values.
#include "app/simulation_state.h"

SimulationState state;
