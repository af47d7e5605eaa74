#pragma once
// Captions of the table's panels that the shell's text table does not
// hold, in Turkish and English like the others.

#include "shell/LanguageSelector.h"

namespace okey::PanelTexts {

inline const TextEntry SCORES{"SKOR TABLOSU", "SCORES"};
inline const TextEntry REPLAY{"TEKRAR OYNA", "PLAY AGAIN"};
inline const TextEntry DETAILS{"DETAYLAR", "DETAILS"};
inline const TextEntry TOURNAMENT_RESULT{"TURNUVA SONUCU", "TOURNAMENT RESULT"};
inline const TextEntry BACK_TO_LOBBY{"LOBİYE DÖN", "BACK TO LOBBY"};

}  // namespace okey::PanelTexts
