#pragma once
// The ribbon of the add-in (Office's custom UI schema of 2009/07): one tab "tabJOV2" with the
// group "grpJOV" and its five commands, each asking the add-in's callbacks for its state. The
// library carries it as its resource 210 of type "XML".

#include <string_view>

inline constexpr std::string_view kRibbonXml =
    R"(<customUI xmlns="http://schemas.microsoft.com/office/2009/07/customui" onLoad="OnRibbonLoad">
  <ribbon startFromScratch="false">
    <tabs>
      <tab id="tabJOV2" label="JOV" getVisible="GetVisible">
        <group id="grpJOV" label="JOV" autoScale="false" centerVertically="false" getVisible="GetVisible">
          <button id="btnRefresh" label="Refresh All" size="large" screentip="Refresh all JOV formulae" supertip="Refreshing is automatic, Clicking 'Refresh All' will force the update of all cells containing jov content. To ensure a full workbook refresh, it is also recommended to press Alt-Ctrl-F9 afterwards which forces excel to recalculate and update all cells." imageMso="TableSharePointListsRefreshList" onAction="OnActionButton" getVisible="GetVisible" getEnabled="GetEnabled"/>
          <toggleButton id="tgbPause" label="Pause" size="large" screentip="Pause / Resume" supertip=" Pause / Resume the updating of new data to jov formulae" imageMso="PauseAllSharedSpaces" onAction="OnActionTglButton" getPressed="GetPressedTglButton" getVisible="GetVisible" getEnabled="GetEnabled"/>
          <button id="btnFrequency" label="Adjust Update Frequency" size="large" screentip="Adjust Update Frequency" supertip=" Displays a dialog allowing for the update frequency to be changed. By default updates are 'live' but may be delayed to an X second interval." imageMso="GroupSynchronizeWithSite" onAction="OnActionButton" getVisible="GetVisible" getEnabled="GetEnabled"/>
          <button id="btnDisconnect" label="Disconnect" size="large" screentip="Disconnect" supertip="Only available if jov is no longer being used by any formulae." imageMso="ChangeToDeclineInvitation" onAction="OnActionButton" getVisible="GetVisible" getEnabled="GetEnabled"/>
          <button id="btnHelp" label="Help" size="large" screentip="Help" supertip="Display jov help file" getImage="GetImage" onAction="OnActionButton" getVisible="GetVisible" getEnabled="GetEnabled"/>
        </group>
      </tab>
    </tabs>
  </ribbon>
</customUI>
)";
