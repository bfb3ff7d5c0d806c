#pragma once
// TMeHous: the renderer of house-mode scenes, built from the house model's
// polygon pages. A class without data, reached through PMeHous.

class TMeHous {
public:
    // Renders mesh page iPage of a house scene into its layer page.
    void MeshExecute(int iPage);
};

extern TMeHous* PMeHous;
