/*
 * Gathers the separately named panels, images and labels of the selection screen into one array,
 * so that a loop can reach the controls of a cell by its slot number. The array holds plain
 * pointers and owns none of the controls.
 */
#pragma once
// The controls of the album's six slots, by slot number.

#include "mainwindow/Main.h"

#include <array>

struct AlbumSlot {
    TPanel* frame;  // SelectPanelOut<i>
    TPanel* face;   // SelectPanel<i>
    TImage* image;  // SelectImage<i>
    TLabel* label;  // SelectLabel<i>
};

inline std::array<AlbumSlot, kAlbumSlots> AlbumSlots(TMf& mf)
{
    return {AlbumSlot{mf.SelectPanelOut0, mf.SelectPanel0, mf.SelectImage0, mf.SelectLabel0},
            AlbumSlot{mf.SelectPanelOut1, mf.SelectPanel1, mf.SelectImage1, mf.SelectLabel1},
            AlbumSlot{mf.SelectPanelOut2, mf.SelectPanel2, mf.SelectImage2, mf.SelectLabel2},
            AlbumSlot{mf.SelectPanelOut3, mf.SelectPanel3, mf.SelectImage3, mf.SelectLabel3},
            AlbumSlot{mf.SelectPanelOut4, mf.SelectPanel4, mf.SelectImage4, mf.SelectLabel4},
            AlbumSlot{mf.SelectPanelOut5, mf.SelectPanel5, mf.SelectImage5, mf.SelectLabel5}};
}
