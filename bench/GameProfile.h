#pragma once
// The stored profiles the game-program benchmarks start from: a player with money and a tank.
#include <string>

// Tank records: plants of mesh layers of columns x rows cells (the demo's weed is one layer of
// 2 x 6), and fish of the demo's kinds that swim alone, new to the tank (they drop in).
inline std::string BenchPlants(int plants, int layers, int columns, int rows) {
    std::string tank;
    for (int i = 0; i < plants; ++i) {
        const int x = 40 + (i * 97) % 700;
        const int y = 30 + (i * 53) % 150;
        tank += "<ExtendedWaterPlantControl canBeMirrored=\"true\" mirror=\"" + std::string(i % 2 ? "true" : "false") +
                "\"><position x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                "\"/><shopItem tankItemId=\"Weed\"/><fog enabled=\"true\"/><ground groundLine=\"0\"/>"
                "<icon textureId=\"home_icon_weed\"/><layers>";
        for (int layer = 0; layer < layers; ++layer) {
            tank += "<mesh textureId=\"scenery_weed\" x=\"" + std::to_string(layer * 4) +
                    "\" y=\"0\" bottomStaticLine=\"10\" meshWidth=\"" + std::to_string(columns) + "\" meshHeight=\"" +
                    std::to_string(rows) + "\" maxShift=\"9.0\"/>";
        }
        tank += "</layers><disallowed centerX=\"12\" centerY=\"60\"/></ExtendedWaterPlantControl>";
    }
    return tank;
}

inline std::string BenchFish(int count) {
    const char* const kinds[][3] = {{"goldfish", "Goldfish", "acceleration=\"120.0\" accTime=\"1.0\" maxAngle=\"0.25\" "
                                                             "minPause=\"2.0\" maxPause=\"5.0\" minAction=\"8\" "
                                                             "minSpeed=\"45.0\" school=\"0.002\" race=\"0.5\" "
                                                             "curiosity=\"0.3\" study=\"true\""},
                                    {"angelfish", "Angelfish", "acceleration=\"80.0\" accTime=\"1.2\" maxAngle=\"0.2\" "
                                                               "minPause=\"3.0\" maxPause=\"6.0\" minAction=\"6\" "
                                                               "minSpeed=\"35.0\" school=\"0.003\" race=\"0.5\" "
                                                               "curiosity=\"0.4\" study=\"true\""}};
    std::string tank;
    for (int i = 0; i < count; ++i) {
        const auto& kind = kinds[i % 2];
        const std::string name = kind[0];
        tank += "<FishControl><position x=\"0\" y=\"0\"/><animations side=\"fish_" + name + "_side\" front=\"fish_" + name +
                "_front\" back=\"fish_" + name + "_back\" shadow=\"fish_shadow\"/><fishInfo templateId=\"" + kind[1] +
                "\" " + kind[2] + "/></FishControl>";
    }
    return tank;
}

// Fish as the game saves them after a run (swimming, each with its state), one kind after another
// of the kinds that swim alone, laid out as the game writes its profile (tabs, CR LF): about 1 KB
// a fish.
inline std::string BenchSavedFish(int count) {
    const char* const kinds[][2] = {{"goldfish", "Goldfish"}, {"angelfish", "Angelfish"}, {"clownfish", "Clownfish"}};
    const std::string in = "\r\n\t\t\t\t";
    std::string tank;
    for (int i = 0; i < count; ++i) {
        const std::string name = kinds[i % 3][0];
        const std::string x = std::to_string(100 + (i * 37) % 600);
        const std::string z = std::to_string(150 + i % 40);
        tank += in + "<FishControl>" + in + "\t<position x=\"0\" y=\"0\"/>" + in + "\t<animations side=\"fish_" + name +
                "_side\" front=\"fish_" + name + "_front\" back=\"fish_" + name + "_back\" shadow=\"fish_shadow\"/>" + in +
                "\t<fishInfo templateId=\"" + kinds[i % 3][1] +
                "\" acceleration=\"1.100000e+002/0x42DC0000\" accTime=\"1.000000e+000/0x3F800000\" "
                "maxAngle=\"2.500000e-001/0x3E800000\" minPause=\"2.000000e+000/0x40000000\" "
                "maxPause=\"4.500000e+000/0x40900000\" minSpeed=\"5.000000e+001/0x42480000\" minAction=\"8\" "
                "hippocampus=\"false\" study=\"true\" school=\"2.000000e-003/0x3B03126F\" "
                "race=\"5.000000e-001/0x3F000000\" curiosity=\"3.000000e-001/0x3E99999A\"/>" + in +
                "\t<state isObject=\"false\" stateId=\"1\" angle=\"0.000000e+000/0x00000000\" "
                "turnTime=\"0.000000e+000/0x00000000\" nFrame=\"1\">" + in + "\t\t<position x=\"" + x +
                ".0\" y=\"360.0\" z=\"" + z + "\"/>" + in + "\t\t<currentDest x=\"430.0\" y=\"360.0\" z=\"" + z + "\"/>" + in +
                "\t\t<oldDest x=\"" + x + ".0\" y=\"360.0\" z=\"" + z + "\"/>" + in + "\t</state>" + in + "</FishControl>";
    }
    return tank;
}

// A level list of one busy level: a board of 15 x 13 whose time lasts.
inline std::string BenchBusyLevels() {
    std::string level = "<Levels><Level id=\"Level01\" time=\"100000\" chips=\"01234\"><Line>AAAAAAAAAAAAAAA</Line>";
    for (int row = 1; row < 13; ++row) level += "<Line>ddddddddddddddd</Line>";
    return level + "</Level></Levels>";
}

// A player at level 1 with money and, for the aquarium and the shop, a tank: the first, or the
// tank of that number on show, those before it holding the silver cup that opens it.
inline std::string BenchProfile(const std::string& tank, int weeds, int number = 1) {
    std::string opened = "<Variable name=\"Current Tank\" type=\"string\" value=\"" + std::to_string(number) + "\"/>";
    for (int before = 1; before < number; ++before) {
        opened += "<Variable name=\"" + std::to_string(before) + " Cup\" type=\"string\" value=\"Silver\"/>";
    }
    return "<Storage><Globals><Variable name=\"isCursorCustom\" type=\"bool\" value=\"true\"/>"
           "<Variable name=\"isFullScreen\" type=\"bool\" value=\"false\"/>"
           "<Variable name=\"Music Volume\" type=\"float\" value=\"0.7\"/>"
           "<Variable name=\"Sound Volume\" type=\"float\" value=\"1.0\"/></Globals>"
           "<Player name=\"Bench\"><Variable name=\"LevelNumber\" type=\"int\" value=\"1\"/>"
           "<Variable name=\"Money\" type=\"int\" value=\"1000\"/>"
           "<Variable name=\"Show game field hints\" type=\"bool\" value=\"false\"/>"
           "<Variable name=\"Weed amount\" type=\"int\" value=\"" + std::to_string(weeds) + "\"/>" + opened +
           "<Variable name=\"" + std::to_string(number) + " Aquarium bottom\" type=\"xml\"><ZOrderControlState>" + tank +
           "</ZOrderControlState></Variable></Player><ActivePlayer name=\"Bench\"/></Storage>";
}
