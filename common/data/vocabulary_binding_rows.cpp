// The one table that binds ids fixed outside this model to its options.
#include "data/vocabulary_binding.h"

#include <cstring>
#include <iterator>

#include "data/model_tables.h"

const VocabularyBindingRow kVocabularyBinding[] = {
    // Hot spots of the paper-source picture (data/ui/hot_spots.txt).
    {kBindPaperSourceSpot, 4, "QDMDEFAULTSOURCE_MANUAL", 0},
    {kBindPaperSourceSpot, 2, "QDMDEFAULTSOURCE_TRAY1", 0},
    {kBindPaperSourceSpot, 3, "QDMDEFAULTSOURCE_TRAY2", 0},
    {kBindPaperSourceSpot, 5, "QDMDEFAULTSOURCE_TRAY3", 0},
    {kBindPaperSourceSpot, 6, "QDMDEFAULTSOURCE_TRAY4", 0},
    {kBindPaperSourceSpot, 7, "QDMDEFAULTSOURCE_LCT", 0},
    // Hot spots of the output-tray picture.
    {kBindOutputTraySpot, 25, "QDMOUTPUTTRAYID_INNER", 0},
    {kBindOutputTraySpot, 428, "QDMOUTPUTTRAYID_UPPER", 0},
    {kBindOutputTraySpot, 13779, "QDMOUTPUTTRAYID_TYPE15SHIFT", 0},
    {kBindOutputTraySpot, 26, "QDMOUTPUTTRAYID_TYPE15PROOF", 0},
    {kBindOutputTraySpot, 13780, "QDMOUTPUTTRAYID_FINISHERSHIFT", 0},
    {kBindOutputTraySpot, 429, "QDMOUTPUTTRAYID_FINISHERPROOF", 0},
    {kBindOutputTraySpot, 269, "QDMOUTPUTTRAYID_FINISHERBOOKLET", 0},
    // Print methods whose alerts run their answer without a put-back.
    {kBindPrintMethod, 56, "QDMSTORAGE_PROOF", 0},
    {kBindPrintMethod, 13360, "QDMSTORAGE_HOLD", 0},
    // The alert texts that the print-method exceptions name: the messages
    // that the proof and hold methods show without a user id.
    {kBindAlertText, 10011, "QMD_ProofUserIDNullMessage", 10002},
    {kBindAlertText, 10012, "QMD_ProofUserIDNullMessage", 10002},
    {kBindAlertText, 12061, "QMD_HoldUserIDNullMessage", 10004},
    // Options of this model that the option-text map names; their strings
    // (data/QL730dus.str) carry the option's own words.
    {kBindOptionText, 2026, "IDC_ORIENTATION_RADIO_PORTRAIT", 13479},
    {kBindOptionText, 2027, "IDC_ORIENTATION_RADIO_LANDSCAPE", 13480},
    {kBindOptionText, 2701, "QDMPAPERFREESIZEORIENT_PORTRAIT", 13463},
    {kBindOptionText, 2702, "QDMPAPERFREESIZEORIENT_LANDSCAPE", 13464},
    {kBindOptionText, 2669, "IDC_COMMAND_RADIO_AUTO32", 92},
    {kBindOptionText, 2670, "IDC_COMMAND_RADIO_PRINTER32", 13471},
    {kBindOptionText, 2671, "IDC_COMMAND_RADIO_DRIVER32", 13472},
    {kBindOptionText, 2672, "IDC_COMMAND_RADIO_AUTO16", 92},
    {kBindOptionText, 2673, "IDC_COMMAND_RADIO_PRINTER16", 13471},
    {kBindOptionText, 2674, "IDC_COMMAND_RADIO_DRIVER16", 13473},
    {kBindOptionText, 3053, "QDMDSTRESOLUTIONW_1200", 13477},
    {kBindOptionText, 3055, "QDMDSTRESOLUTIONH_600", 13478},
    {kBindOptionText, 3169, "QDMHFPAGEPOSI_BOTTOMCENTER", 13493},
    {kBindOptionText, 3170, "QDMHFPAGEPOSI_BOTTOMRIGHT", 13494},
    {kBindOptionText, 3171, "QDMHFSTRPOSI_TOPLEFT", 13495},
    {kBindOptionText, 3217, "QDMCOVERTYPE_BLANK", 13644},
    {kBindOptionText, 3218, "QDMCOVERTYPE_FRONT", 13645},
    {kBindOptionText, 3219, "QDMCOVERTYPE_BOTH", 13646},
    {kBindOptionText, 3220, "QDMCOVERINPUTTRAY_TRAY1", 13647},
    {kBindOptionText, 3221, "QDMCOVERINPUTTRAY_TRAY2", 13648},
    {kBindOptionText, 3222, "QDMCOVERINPUTTRAY_TRAY3", 13649},
    {kBindOptionText, 3224, "QDMCOVERINPUTTRAY_TRAY5", 13650},
    {kBindOptionText, 3226, "QDMCOVERINPUTTRAY_TRAY7", 13651},
    {kBindOptionText, 3228, "QDMCOVERINPUTTRAY_MANUAL", 13652},
    // The load-share radio buttons of the printer-commands dialog: radio id = option id.
    {kBindLoadShare, 2669, "IDC_COMMAND_RADIO_AUTO32", 0},
    {kBindLoadShare, 2670, "IDC_COMMAND_RADIO_PRINTER32", 0},
    {kBindLoadShare, 2671, "IDC_COMMAND_RADIO_DRIVER32", 0},
    {kBindLoadShare, 2672, "IDC_COMMAND_RADIO_AUTO16", 0},
    {kBindLoadShare, 2673, "IDC_COMMAND_RADIO_PRINTER16", 0},
    {kBindLoadShare, 2674, "IDC_COMMAND_RADIO_DRIVER16", 0},
    // The entries of the copy-guard position combo that the list-picture
    // table gives pictures: entry string id = option id.
    {kBindListPicture, 13137, "QDMCOPYPROTECTPOSI_CENTER", 0},
    {kBindListPicture, 13138, "QDMCOPYPROTECTPOSI_TOPLEFT", 0},
    {kBindListPicture, 13139, "QDMCOPYPROTECTPOSI_TOPRIGHT", 0},
    {kBindListPicture, 13140, "QDMCOPYPROTECTPOSI_BOTTOMRIGHT", 0},
    // The option dialog's two feed radio buttons: their texts swap with the
    // machine's feed type; the ids they are set by are option texts here.
    {kBindPageText, 13724, nullptr, 13790},
    {kBindPageText, 13725, nullptr, 13791},
};
const int kVocabularyBindingCount = int(std::size(kVocabularyBinding));

uint16_t VocabularyBoundOption(uint16_t kind, uint16_t id) {
  for (const VocabularyBindingRow &row : kVocabularyBinding) {
    if (row.kind != kind || row.id != id) continue;
    for (const OptionValueTable *table : {&kOptionValueTable1, &kOptionValueTable2})
      for (int i = 0; table->rows && i < table->count; ++i)
        if (std::strcmp(table->rows[i].name, row.option) == 0) return uint16_t(table->rows[i].valueIndex);
    return 0;
  }
  return 0;
}

uint16_t VocabularyBoundString(uint16_t kind, uint16_t id) {
  for (const VocabularyBindingRow &row : kVocabularyBinding)
    if (row.kind == kind && row.id == id) return row.stringId;
  return 0;
}
