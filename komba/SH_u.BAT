# Alt+U: up one directory (it sticks, as a batch file's cd does on DOS)
cd ..
