; The Windows installer: per user, no administrator. It puts the program in the
; user's Programs folder, adds a Start-menu entry and registers its uninstaller for
; the user alone. makensis is given VERSION, FILE_VERSION, PROGRAM, LOADER, ICON and
; OUTPUT on its command line, and SIGN, a command that signs the file it is given,
; when the installer and its uninstaller are to be signed.
;
; The program's update runs it as `setup.exe /S /relaunch`: silent, and starting the
; program again from its new files once they are in place.
Unicode true
; A 64-bit installer for a 64-bit program.
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include FileFunc.nsh
!include LogicLib.nsh

!ifdef SIGN
  !finalize '${SIGN} "%1"'
  !uninstfinalize '${SIGN} "%1"'
!endif

!define PRODUCT "Kivaro"
!define PUBLISHER "Zarvion Cloud Services"
!define UNINSTALLER "Uninstall Kivaro.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\africa.kivaro.app"

Name "${PRODUCT}"
OutFile "${OUTPUT}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
Icon "${ICON}"
UninstallIcon "${ICON}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${FILE_VERSION}"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "FileDescription" "${PRODUCT} installer"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "Copyright (C) 2026 ${PUBLISHER}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"

Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The program that started an update is still ending while the installer starts, and
; Windows keeps a running program's file locked: wait, up to 15 seconds, until it can be
; written.
Function WaitForTheProgramToEnd
  StrCpy $R1 0
  ${Do}
    ${IfNot} ${FileExists} "$INSTDIR\kivaro.exe"
      Return
    ${EndIf}
    ClearErrors
    FileOpen $R0 "$INSTDIR\kivaro.exe" a
    ${IfNot} ${Errors}
      FileClose $R0
      Return
    ${EndIf}
    Sleep 250
    IntOp $R1 $R1 + 1
  ${LoopUntil} $R1 >= 60
FunctionEnd

Section "Kivaro"
  SetShellVarContext current
  Call WaitForTheProgramToEnd
  SetOutPath "$INSTDIR"
  File "/oname=kivaro.exe" "${PROGRAM}"
  File "/oname=WebView2Loader.dll" "${LOADER}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\kivaro.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kivaro.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1

  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/relaunch" $R1
  ${IfNot} ${Errors}
    Exec '"$INSTDIR\kivaro.exe"'
  ${EndIf}
SectionEnd

; The page's stored state (the web view's data folder) stays: it is the user's, and
; a reinstall finds the chosen provider and the sessions again. A downloaded update
; inside it goes.
Section "Uninstall"
  SetShellVarContext current
  ; The program registers its reminders' task for its user at each start, named for the
  ; user (host/win32/reminder_task.h). It goes first, so that it cannot start the
  ; program while its files are being removed.
  ReadEnvStr $R0 USERNAME
  nsExec::Exec 'schtasks /delete /tn "Kivaro reminders for $R0" /f'
  Pop $R1
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\kivaro.exe"
  Delete "$INSTDIR\WebView2Loader.dll"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  ; A downloaded update is the program's, not the user's.
  RMDir /r "$LOCALAPPDATA\africa.kivaro.app\update"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
