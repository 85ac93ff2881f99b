; The Windows installer: per user (no administrator rights), a Start-menu entry, an
; uninstaller that leaves only the settings files the program wrote beside itself.
; Built by the windows-package target: makensis -DVERSION=... -DEXE=... -DREADME=... -DICON=... -DOUT=...
; Its pages speak French, as the program does, and wear the program's icon.
Unicode true
; A 32-bit installer for a 32-bit program: both run on every Windows.
Target x86-unicode
Name "Dadudez ${VERSION}"
OutFile "${OUT}"
RequestExecutionLevel user
LoadLanguageFile "${NSISDIR}\Contrib\Language files\French.nlf"
Icon "${ICON}"
UninstallIcon "${ICON}"
Caption "Installation de Dadudez ${VERSION}"
UninstallCaption "Désinstallation de Dadudez ${VERSION}"
BrandingText "Dadudez ${VERSION}"
InstallDir "$LOCALAPPDATA\Programs\Dadudez"
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Dadudez"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Dadudez"
  SetOutPath "$INSTDIR"
  File "/oname=dadudez.exe" "${EXE}"
  File "/oname=LISEZMOI.txt" "${README}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Dadudez.lnk" "$INSTDIR\dadudez.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Dadudez"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Morvanel"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\dadudez.exe",0'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\dadudez.exe"
  Delete "$INSTDIR\LISEZMOI.txt"
  Delete "$INSTDIR\uninstall.exe"
  Delete "$SMPROGRAMS\Dadudez.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; Only when empty: the settings files the program wrote here stay.
  RMDir "$INSTDIR"
SectionEnd
