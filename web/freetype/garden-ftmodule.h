/* The FreeType modules of the browser build: what draws a TrueType face, nothing for the other
   font formats, so that the page does not carry their drivers. The rendering of a TrueType
   glyph is the same as with every module. */
FT_USE_MODULE(FT_Module_Class, autofit_module_class)
FT_USE_MODULE(FT_Driver_ClassRec, tt_driver_class)
FT_USE_MODULE(FT_Module_Class, psnames_module_class)
FT_USE_MODULE(FT_Module_Class, sfnt_module_class)
FT_USE_MODULE(FT_Renderer_Class, ft_smooth_renderer_class)
